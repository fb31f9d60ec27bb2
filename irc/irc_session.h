#pragma once
// TIrcSession: the IRC server side for the one local client. It owns the
// client's connection, the assembly of its lines, the playback buffer, the
// command table and the channel view, uses the listener that the shell made,
// and hands on what is not its own through TIrcEvents.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "irc/channel_members.h"
#include "irc/irc_channel.h"
#include "irc/irc_events.h"
#include "irc/irc_message.h"
#include "irc/playback_store.h"
#include "state/password_line.h"
#include "platform/socket.h"
#include "platform/timer.h"

namespace irc {

class TIrcSession : public TIrcChannel {
 public:
  // The bounds on what a peer can make the session hold.
  static constexpr std::size_t LineLimit = 64 * 1024;             // bytes of one client line before its LF
  static constexpr std::size_t WriteLimit = 16 * 1024 * 1024;     // bytes waiting unsent to the client
  static constexpr std::size_t PlaybackLineLimit = 100000;        // entries of the playback buffer
  static constexpr std::size_t PlaybackByteLimit = 32 * 1024 * 1024;  // their bytes
  static constexpr std::uint32_t RefusalWindow = 10000;           // ms in which refusals are counted
  static constexpr std::size_t PlaybackEntryLimit = 255;          // bytes of a stored line, stamp and CR LF included
  // A line for playback, CR LF included, that leaves room for its stamp " [Recvd:HH:MM:SS]".
  static constexpr std::size_t StoredLineLimit = PlaybackEntryLimit - 17;

  // The listener outlives the session object; its four handlers are set here.
  explicit TIrcSession(platform::TServerSocket& server);
  ~TIrcSession() override;
  TIrcSession(const TIrcSession&) = delete;
  TIrcSession& operator=(const TIrcSession&) = delete;

  void SetEvents(TIrcEvents& events) { Events = &events; }
  // The ClientPassword setting: the text form of the password's hash, or empty
  // for none. With one, a client is admitted only with a PASS that matches
  // it; until then it is sent nothing but the answers to its own commands.
  // False for a setting that is no such text: then no client is admitted.
  bool SetClientPassword(const std::string& setting);
  bool PasswordRequired() const { return RequirePassword; }
  // Whether the client reads UTF-8, so that a long line is never cut inside a character.
  void SetClientUtf8(bool utf8) { ClientUtf8 = utf8; }
  // The version texts of the 004 reply, asked afresh at each registration.
  void SetVersionTexts(std::function<std::string()> version, std::function<std::string()> server) {
    VersionText = std::move(version);
    ServerText = std::move(server);
  }

  // TIrcChannel
  void GatewayNotice(const std::string& text) override;
  void SetChannelTopic(const std::string& text) override;
  void AnnounceBuddyJoin(const std::string& name) override;
  void AnnounceBuddyPart(const std::string& name) override;
  void SendAwayAction(const std::string& name) override;
  void SendBackAction(const std::string& name) override;
  void SendBuddyMessage(const std::string& name, const std::string& text) override;
  void ShowChatChannel(const std::string& channel, const std::string& topic,
                       const std::vector<std::string>* members) override;
  void SendChatNames(const std::string& channel, const std::vector<std::string>& members) override;
  void AnnounceMemberJoin(const std::string& channel, const std::string& nick) override;
  void AnnounceMemberPart(const std::string& channel, const std::string& nick) override;
  void LeaveChatChannel(const std::string& channel) override;
  void SendChatMessage(const std::string& channel, const std::string& nick, const std::string& text) override;
  void SendChatInvite(const std::string& nick, const std::string& channel) override;
  void ChatJoinFailed(const std::string& channel, const std::string& reason) override;
  void ReplayPlayback() override;
  void EndWhois(const std::string& nick, const std::vector<std::string>& lines) override;

  // Every line for the client goes through here, kept for playback while no
  // client is connected. The lines of one handler leave in one write, sent
  // when it returns (FlushClientOutput).
  void SendClientLine(const std::string& text);
  void FlushClientOutput();
  void SendNumeric(const std::string& code, const std::string& text);
  void StorePlayback(const std::string& line);
  // An entry as it is to be replayed, kept within the buffer's bounds.
  // With a time, the entry is kept with it; without, as it is (a replayed
  // entry coming back with its tag, or without one).
  void KeepEntry(std::string& entry, std::optional<std::int64_t> time = std::nullopt);
  void JoinContactList();

  // The client while its connection is open; empty otherwise.
  std::shared_ptr<platform::TServerClientSocket> ConnectedClient() const;
  bool ClientConnected() const;
  void CloseClient();  // QUIT: closes the client's connection, if any

  // The listener's handlers. An error on the client's connection is taken as
  // its disconnect (handled is set).
  void IrcClientAccepted(platform::TServerClientSocket& client);
  void IrcClientRead(platform::TServerClientSocket& client);
  void IrcClientDisconnected(platform::TServerClientSocket& client);
  void IrcClientError(platform::TServerClientSocket& client, int errorCode, bool& handled);

  // The meaning of one complete line: taken apart once, then handed to the
  // handler of its command word.
  void HandleClientLine(const std::string& line);

  // The handlers of HandleClientLine's table, one per command; each gets the
  // line taken apart, with at least the parameters its row asks for.
  void HandleWhois(const TIrcMessage& message);
  void HandleWhowas(const TIrcMessage& message);
  void HandleIson(const TIrcMessage& message);
  void HandleUserhost(const TIrcMessage& message);
  void HandlePing(const TIrcMessage& message);
  void HandleNick(const TIrcMessage& message);
  void HandleQuit(const TIrcMessage& message);
  void HandleAway(const TIrcMessage& message);
  void HandleCap(const TIrcMessage& message);
  void HandlePrivmsg(const TIrcMessage& message);
  void HandlePart(const TIrcMessage& message);
  void HandleJoin(const TIrcMessage& message);
  void HandleInvite(const TIrcMessage& message);
  void HandleNames(const TIrcMessage& message);
  void HandleWho(const TIrcMessage& message);
  void HandleTopic(const TIrcMessage& message);
  void HandleMode(const TIrcMessage& message);
  void HandleList(const TIrcMessage& message);

  // A PRIVMSG's text to "#CONTACT_LIST": a gateway command when its first word
  // is one, whole and in any case; each command takes the text after that
  // word and its blank, as typed.
  void HandleGatewayCommand(const std::string& text);
  void ShowHelp(const std::string& argument);
  void HandleConnect(const std::string& argument);
  void HandleDisconnect(const std::string& argument);
  void HandleAddBuddy(const std::string& argument);
  void HandleRemoveBuddy(const std::string& argument);
  void HandlePermit(const std::string& argument);
  void HandleDeny(const std::string& argument);
  void HandleWarn(const std::string& argument);
  void HandleSave(const std::string& argument);
  // A PRIVMSG to a buddy's nick: handed on at once; the TOC side queues it
  // under the server's rate limit, so nothing waits here.
  void HandleBuddyPrivmsg(const std::string& nick, const std::string& text);
  // A PRIVMSG to a channel other than "#CONTACT_LIST".
  void HandleChannelPrivmsg(const std::string& channel, const std::string& text);
  void HandleChatPart(const std::string& channel);

  // Whether the client has registered: it gave a nick, and ended the
  // capability negotiation it started before that.
  // A client not yet admitted is not registered; ClientNick then stays the
  // last admitted one's, for the lines that wait in playback meanwhile.
  bool Registered() const { return Admitted && !ClientNick.empty(); }

  // The capabilities a client may ask for with CAP REQ.
  enum TCapability : unsigned { CapAwayNotify = 1, CapMessageTags = 2, CapServerTime = 4 };
  bool HasCapability(TCapability capability) const { return (Capabilities & capability) != 0; }

  // Read-only views: the nick of the client (kept after it leaves, until the
  // next one is accepted), the lines kept for playback, and what of the
  // client's bytes waits for its line end.
  const std::string& Nick() const { return ClientNick; }
  const TPlaybackStore& Playback() const { return PlaybackBuffer; }
  std::size_t PlaybackDroppedCount() const { return PlaybackDropped; }
  std::string_view UnfinishedLine() const {
    return std::string_view(ReceiveBuffer).substr(std::min(ReceiveTaken, ReceiveBuffer.size()));
  }
  std::size_t ReceivedBytes() const { return ReceiveBuffer.size(); }
  std::size_t ReceiveCapacity() const { return ReceiveBuffer.capacity(); }

 private:
  std::function<std::string()> VersionText;
  std::function<std::string()> ServerText;
  std::string ReceiveBuffer;
  std::string ClientNick;
  TPlaybackStore PlaybackBuffer;
  // How many of the oldest entries went for the buffer's bounds since the last replay.
  std::size_t PlaybackDropped = 0;
  // The chat channels the connected client has been joined into.
  std::vector<std::string> ChatChannels;

  enum class TTaken { None, Line, TooLong };
  // A peer refused within the window, and how many more times since it was told.
  struct TRefusal {
    std::string Address;
    std::uint32_t Repeats = 0;
  };

  bool IsClient(const platform::TServerClientSocket& socket) const;
  void ClearReceiveBuffer();
  void CompactReceiveBuffer();
  void ShrinkReceiveBuffer();
  void AppendReceived(const std::string& bytes);
  void HandleReceivedLines();
  // The 250 ms between the confirmed PART of the channel and its rejoin.
  bool RejoinPending() const;
  void StartRejoin();
  void RejoinTick();
  static bool IsContactListPart(const std::string& line);
  std::size_t NextLineEnd();
  TTaken TakeLine(std::string& line);
  void TellLineTooLong();
  void RefusePeer(const std::string& address);
  void RefusalWindowTick();
  // The client can no longer be written to: it counts as gone, and the complete
  // lines it was not sent (refused, the text of a refused write) go to playback.
  void ClientLost(platform::TServerClientSocket& client, const std::string& refused);
  void KeepUnsentLines(const std::string& bytes, std::uint64_t start);
  void WriteToClient(platform::TServerClientSocket& client, const std::string& bytes);
  std::string UserPrefix() const;
  // A line within ClientLineLimit, to the client or to playback.
  void SendFittedLine(const std::string& text);
  bool HasChatChannel(const std::string& channel) const;
  // Lines of a chat channel's membership: only for a client that has the channel.
  void SendChatChannelLine(const std::string& channel, const std::string& text);
  void SendChatNamesReply(const std::string& channel, const std::vector<std::string>& members);
  // One PRIVMSG per line of text, each after prefix; "/me" lines as actions.
  void SendTextLines(const std::string& prefix, const std::string& text);
  // The line of a buddy's JOIN or PART of the channel: command is " JOIN " or " PART ".
  void SendBuddyChannelLine(const std::string& name, std::string_view command);
  std::string CapReply(const std::string& subcommand, const std::string& text) const;
  // The welcome numerics and the join, once the nick is known and no
  // capability negotiation is open.
  void CompleteRegistration();
  // The replies about one nick of a WHOIS, its end not included; true when
  // the end comes later, with the buddy's profile (EndWhois).
  bool SendWhoisReplies(const std::string& nick);
  // The lines of a query about the channel (#CONTACT_LIST or a room's);
  // each ends with its end numeric.
  void SendChannelModes(const std::string& channel, const TIrcMessage& message);
  void SendWhoReplies(const std::string& mask);
  void SendNamesReplies(const std::string& channel, bool withEnd);
  void SendTopicReply(const std::string& channel);
  // One 352 line; flags are "H" or "G" and the member's prefix.
  void SendWhoLine(const std::string& channel, const std::string& user, const std::string& host,
                   const std::string& nick, const std::string& flags, const std::string& realName);
  // The 353 lines of a channel's names, each within the line's bounds.
  void SendNamesLines(const std::string& start, const std::vector<std::string>& names);
  // The online buddies' nicks (without "-AIM"), and whether each is away.
  std::vector<TChannelMember> ContactListMembers() const;
  bool IsOwnNick(const std::string& nick) const;
  // A reply to the client's own command: written to it even before it is
  // admitted, when nothing else is.
  void SendOwnReply(const std::string& text);
  // A client not yet admitted: what it may say, and its end.
  void HandleUnadmittedLine(const TIrcMessage& message);
  void WriteToUnadmitted(const std::string& text);
  bool PasswordMatches(const std::string& given) const;
  void RefuseClient();
  void ForgetUnadmitted();
  void TellRefusedClients();

  platform::TServerSocket& Server;
  TIrcEvents* Events = nullptr;
  std::weak_ptr<platform::TServerClientSocket> Client;
  // ReceiveBuffer's first ReceiveTaken bytes are lines already taken out; up to
  // ReceiveScanned it holds no LF, so no byte is searched twice.
  std::size_t ReceiveTaken = 0;
  std::size_t ReceiveScanned = 0;
  // ReceiveBuffer from ReceiveTail on is the line that waits for its LF.
  std::size_t ReceiveTail = 0;
  // The rest of a line too long to keep is dropped up to its LF.
  bool DroppingLine = false;
  // A capability negotiation begun before registration holds it until CAP END.
  bool Negotiating = false;
  // The nick of a NICK that waits for the negotiation's end.
  std::string PendingNick;
  // The text the contact list's topic shows, for TOPIC and LIST.
  std::string ContactListTopic;
  // The WHOIS that wait for a buddy's profile: the name the owner was asked
  // about, and the nick as the client asked, which their end names.
  static constexpr std::size_t PendingWhoisLimit = 16;
  std::vector<std::pair<std::string, std::string>> PendingWhois;
  // When this server started: the channels' creation time (329).
  std::int64_t StartTime = static_cast<std::int64_t>(std::time(nullptr));
  bool ClientUtf8 = false;
  unsigned Capabilities = 0;
  // The client password: whether one is set, and its hash (none for a setting
  // that could not be read, which no password matches).
  bool RequirePassword = false;
  std::optional<state::TPasswordLine> Password;
  // Whether the connected client counts as the user's (always, without a password).
  bool Admitted = true;
  std::string GivenPassword;
  // Clients refused for their password since the last one was admitted.
  std::size_t RefusedClients = 0;
  std::string LastRefusal;
  // Whether the owner has been told that the client is there (its first line).
  bool PresenceTold = false;
  // Whole lines for the connected client, not yet written.
  std::string ClientOutput;
  std::string PlaybackEntry;
  int FlushHook = 0;
  // Bytes the client's connection took so far, and where in them each replay
  // ran: a replayed entry that comes back unsent is kept as it was, stamp and all.
  std::uint64_t ClientWritten = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ReplayRanges;
  // Who the connected client has been shown in its channels.
  TChannelMembers ShownMembers;
  std::vector<TRefusal> Refusals;
  std::unique_ptr<platform::TTimer> RefusalTimer;
  std::unique_ptr<platform::TTimer> RejoinTimer;
};

}  // namespace irc
