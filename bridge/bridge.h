#pragma once
// TBridge: the one place where the TOC side and the IRC side meet. It owns the
// buddy table, decides what the channel is told of each buddy (JOIN, PART,
// away, back), and turns the events of each side into operations of the other.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/buddy_nicks.h"
#include "bridge/chat_rooms.h"
#include "irc/irc_channel.h"
#include "irc/irc_events.h"
#include "state/charset.h"
#include "state/gateway_state.h"
#include "toc/toc_commands.h"
#include "toc/toc_events.h"

namespace bridge {

class TBridge : public toc::TTocEvents, public irc::TIrcEvents {
 public:
  TBridge(toc::TTocCommands& toc, irc::TIrcChannel& irc) : Toc(toc), Irc(irc) {}
  TBridge(const TBridge&) = delete;
  TBridge& operator=(const TBridge&) = delete;

  // Told every status the channel's topic shows (the page and the tray show it too).
  std::function<void(const std::string& text)> OnStatus;

  // The topic with its status; the one way a status reaches the user.
  void ShowTopic(const std::string& text);

  // A new entry; an away buddy's away action goes out before its JOIN.
  // Returns the buddy's nick as the client sees it.
  std::string AppendBuddy(const std::string& name, const std::string& warning, const std::string& signon,
                          const std::string& idle, const std::string& userClass);
  // Overwrites entry index; the channel is told of a change of away state, once.
  void UpdateBuddy(std::int32_t index, const std::string& name, const std::string& warning,
                   const std::string& signon, const std::string& idle, const std::string& userClass);

  // The IRC nick (without "-AIM") that the channel and the conversations show
  // for a screen name, and the screen name a nick stands for: the buddy's, or
  // that of another user the nick was given to, or else the nick itself (from
  // the client's charset).
  std::string NickFor(const std::string& screenName);
  std::string ScreenNameFor(const std::string& nick) const;

  // toc::TTocEvents
  void OnConnected(const std::string& peerHost) override;
  void OnSignOn() override;
  void OnReaddingBuddies(const std::string& names) override;
  void OnSignOnCompleted() override;
  void OnPaused() override;
  void OnServerBuddy(const std::string& name) override;
  void OnAddingServerBuddies(const std::string& names) override;
  void OnBuddyUpdate(const toc::TBuddyUpdate& update) override;
  void OnImIn(const std::string& sender, const std::string& html, bool autoResponse) override;
  void OnChatJoined(const std::string& id, const std::string& room) override;
  void OnChatMembers(const std::string& id, bool inside, const std::vector<std::string>& users) override;
  void OnChatIn(const std::string& id, const std::string& sender, bool whisper, const std::string& html) override;
  void OnChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                    const std::string& message) override;
  void OnChatLeft(const std::string& id) override;
  void OnChatUnavailable(const std::string& room) override;
  void OnError(const std::string& message, const std::string& text) override;
  void OnBuddyNotAvailable(const std::string& name) override;
  void OnUnknownMessage(std::uint16_t sequence, std::uint8_t type, std::uint16_t length,
                        const std::string& data) override;
  void OnStreamBroken() override;
  void OnCommandTooLong(std::size_t size) override;
  void OnSignonNameTooLong(std::size_t size) override;
  void OnWarned(const std::string& level, const std::string& name) override;
  void OnPrivacyApplied(const std::string& mode, const std::vector<std::string>& names) override;
  void OnReaddingPrivacy(const std::string& mode, const std::vector<std::string>& names) override;
  void OnNotKeptForPause(const std::vector<std::string>& names) override;
  void OnImDropped(const std::string& name, const std::string& text) override;
  void OnImsNotSent(const std::vector<std::string>& names, bool queueFull) override;
  void OnAwayMessageCut(std::size_t size) override;
  void OnSignedOff() override;
  void OnConnectFailed() override;
  void OnSignOnTimedOut(toc::TSignOnStep step) override;
  void OnReconnectScheduled(std::uint32_t attempt, std::uint32_t seconds) override;
  void OnReconnecting(std::uint32_t attempt) override;
  void OnReconnectStopped(toc::TReconnectStop why) override;
  void OnProfile(const std::string& name, const std::string& html) override;
  void OnProfileFailed(const std::string& name, const std::string& reason) override;
  void OnProfileCut(std::size_t size) override;
  void OnConnectionClosed(const std::string& peerHost) override;
  void OnSocketError(int errorCode) override;

  // irc::TIrcEvents
  void OnChannelJoined() override;
  void OnConnectCommand(const std::string& user, const std::string& password) override;
  void OnDisconnectCommand() override;
  std::string OnAddBuddies(const std::string& names) override;
  // The removed buddies leave the table, and those online the channel.
  std::string OnRemoveBuddies(const std::string& names) override;
  std::string OnPermit(const std::string& names) override;
  std::string OnDeny(const std::string& names) override;
  void OnMessageToBuddy(const std::string& name, const std::string& text) override;
  void OnAway(const std::string& text) override;
  void OnWarnCommand(const std::string& argument) override;
  void OnSaveCommand() override;
  void OnClientPresent(bool present) override;
  bool OnWhoisProfile(const std::string& name) override;
  void OnJoinChannel(const std::string& channel) override;
  void OnPartChannel(const std::string& channel) override;
  void OnMessageToChannel(const std::string& channel, const std::string& text) override;
  void OnInviteToChannel(const std::string& nick, const std::string& channel) override;
  bool IsSignedOn() const override;
  std::optional<irc::TChatRoomView> ChatRoom(const std::string& channel) const override;
  std::optional<irc::TBuddyPresence> OnlineBuddy(const std::string& name) const override;
  std::vector<irc::TChannelMember> OnlineBuddies() const override;
  bool KnownBuddy(const std::string& name) const override;

  // Buddies the table holds at most: the server may report any number of
  // names it was never asked about.
  static constexpr std::size_t BuddyLimit = 100000;

  state::TBuddyList Buddies;
  // The IRC client's charset, from the settings; TOC speaks Windows-1252.
  state::TCharset ClientCharset = state::TCharset::None;
  TChatRooms Chats;

 private:
  // Text crosses between the sides only through these, in the bridge's event
  // methods: what goes to the client, and what goes to TOC.
  std::string ClientText(const std::string& text) const;
  // The same, keeping text's own storage where nothing changes (a nick a buddy, thousands at a sign-on).
  std::string ClientText(std::string&& text) const;
  std::string TocText(const std::string& text) const;
  // Whether a new buddy fits the table; the first one that does not is told, once per session.
  bool RoomForBuddy();
  bool BuddyLimitTold = false;
  // Nicks are kept in TOC's Windows-1252, as the screen names they are made
  // from; these give them to the client and take them back, the one crossing
  // of a nick.
  // A table entry's nick, spelt as screenName (its name, or an update's spelling
  // of it), through the nick's entry that the record keeps.
  std::string BuddyNickOf(state::buddy_rec& buddy, std::string_view screenName) {
    return ClientText(Nicks.BuddyNick(screenName, buddy.NickId));
  }
  std::string BuddyNickOf(state::buddy_rec& buddy) { return BuddyNickOf(buddy, buddy.BuddyName.View()); }
  std::optional<std::string> UserOfNick(const std::string& nick) const { return Nicks.ScreenNameOf(TocText(nick)); }
  // The channels of every room show again, with their members, to a client
  // that has just joined "#CONTACT_LIST".
  void ShowChatChannels();
  // Every room's channel is parted; a new sign-on joins none of them again.
  void PartChatChannels();
  std::string ChatScreenName(const TChatRoom& room, const std::string& nick) const;

  // Signing on again by itself (reconnect.cpp): the topic while it is under
  // way, and the rooms' channels to join again once it has succeeded.
  std::string ReconnectTopic;
  std::vector<std::string> RoomsAtLoss;
  std::vector<std::string> RoomsToRejoin;
  void RejoinRooms();
  // Whether this sign-on has completed, so that a buddy not online is known to be offline.
  bool SignOnComplete = false;

  // Questions to the server whose answers are the bridge's, each bounded
  // (user_commands.cpp): names asked with toc_get_status (for a message or
  // for a warning), and names warned, whose new level is told.
  struct TStatusQuestion {
    std::string Name;  // normalized
    bool ForMessage = false;
  };
  static constexpr std::size_t QuestionLimit = 32;
  std::vector<TStatusQuestion> StatusQuestions;
  std::vector<std::string> WarnedNames;
  void AskStatus(const std::string& normalName, bool forMessage);
  // Takes the answer about name out: whether it was asked, and what for.
  std::optional<TStatusQuestion> TakeStatusAnswer(const std::string& normalName);
  bool TakeWarnAnswer(const std::string& normalName);
  // What an update answers, before the buddy table sees it: false when it
  // was only an answer, about a user the table does not hold.
  bool AnswerUpdate(const toc::TBuddyUpdate& update);

  // WHOIS waiting for their profile (profiles.cpp): the normal name and the nick asked.
  std::vector<std::pair<std::string, std::string>> ProfileWhois;
  void EndProfileWhois(const std::string& name, const std::vector<std::string>& lines);

  toc::TTocCommands& Toc;
  irc::TIrcChannel& Irc;
  TBuddyNicks Nicks;
};

}  // namespace bridge
