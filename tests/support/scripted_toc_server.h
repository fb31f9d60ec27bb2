#pragma once
// A TOC server for tests, on loopback, in the same message loop as the gateway.
//
// It accepts one connection at a time, checks the opening text "FLAPON\r\n\r\n",
// answers with its own FLAP sign-on frame, and records every frame it reads
// (type, sequence number, data) and every TOC command (a data frame's text
// without its NUL byte). Tests script what it says: server messages in data
// frames, a sign-off frame, raw bytes, each write optionally cut into pieces
// with the loop dispatched in between, replies sent when a command arrives,
// and the connection closed or reset.
//
//   support::TScriptedTocServer server;          // listening; server.Port()
//   ... point the gateway at 127.0.0.1:server.Port() and CONNECT ...
//   server.WaitForCommand("toc_signon");
//   server.SendSignOn();
//   server.SendConfig("m 1\ng Buddies\nb bob\n");

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace support {

struct TRecordedFrame {
  std::uint8_t Type = 0;
  std::uint16_t Sequence = 0;
  std::string Data;
};

class TScriptedTocServer {
 public:
  // Listens at once, on port or (with 0) on a free one. With sendSignonFrame
  // false the server stays silent after the opening text until the test speaks.
  explicit TScriptedTocServer(bool sendSignonFrame = true, std::int32_t port = 0);
  ~TScriptedTocServer();
  TScriptedTocServer(const TScriptedTocServer&) = delete;
  TScriptedTocServer& operator=(const TScriptedTocServer&) = delete;

  std::int32_t Port() const;

  // --- what has happened
  bool ClientConnected() const;
  std::int32_t Accepted() const { return FAccepted; }
  std::int32_t Disconnects() const { return FDisconnects; }
  // The current connection opened with exactly "FLAPON\r\n\r\n".
  bool OpeningReceived() const { return FOpening == OpeningState::Good; }
  // The connection opened with other bytes; nothing after them is read.
  bool OpeningBad() const { return FOpening == OpeningState::Bad; }
  // Every frame of every connection, in order.
  const std::vector<TRecordedFrame>& Frames() const { return FFrames; }
  // The data of every data frame, its one closing NUL byte removed.
  const std::vector<std::string>& Commands() const { return FCommands; }
  // Commands that begin with prefix, in order.
  std::vector<std::string> CommandsStartingWith(const std::string& prefix) const;
  // Bytes of the current connection not yet a whole frame.
  const std::string& Pending() const { return FInput; }
  void ClearRecords();

  // --- waiting: runs the loop until the condition holds or timeoutMs pass on the tick count
  bool WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs = 5000);
  bool WaitForConnection(std::uint32_t timeoutMs = 5000);  // opening text received
  bool WaitForCommand(const std::string& prefix, std::uint32_t timeoutMs = 5000);
  bool WaitForCommandCount(std::size_t count, std::uint32_t timeoutMs = 5000);
  bool WaitForDisconnect(std::uint32_t timeoutMs = 5000);

  // --- scripting
  // When a command that begins with prefix arrives, each message goes out in its own data frame.
  void ReplyTo(const std::string& prefix, std::vector<std::string> messages);
  // Answers every "toc_send_im NAME TEXT" with "IM_IN:NAME:F:" + TEXT unquoted.
  void EchoInstantMessages(bool on) { FEcho = on; }
  // Chat rooms. Once a room is added the server serves rooms: "toc_chat_join"
  // of its name (blanks and case aside) or "toc_chat_accept" of its id is
  // answered with CHAT_JOIN and a CHAT_UPDATE_BUDDY of the signed-on user and
  // the members; "toc_chat_send" comes back as CHAT_IN from the user, as the
  // real server echoes it; "toc_chat_leave" is answered with CHAT_LEFT. A join
  // of any other room gets ERROR 950 with the room's name.
  void AddChatRoom(const std::string& name, const std::string& id, std::vector<std::string> members);
  // The user the rooms take as their own: the name of the last "toc_signon".
  const std::string& SignonName() const { return FSignonName; }
  // The rooms the user is in, by id.
  std::vector<std::string> JoinedChatRooms() const;
  // Called for every command, after the scripted replies.
  std::function<void(const std::string& command)> OnCommand;
  // Called when a connection has sent the opening text, and when it has closed.
  std::function<void()> OnOpened;
  std::function<void()> OnClosed;

  // --- what the real server does on its own
  // A command whose frame data (its NUL included) is over 2048 bytes ends the
  // session: a sign-off frame with the server's text, then the close. On by default.
  void EnforceCommandLimit(bool on) { FEnforceLimit = on; }
  static constexpr std::size_t CommandLimit = 2048;
  static constexpr char CommandLimitText[] = "TOC command exceeds maximum length (2048)";
  // The rate limit on instant messages and chat room lines together, per
  // connection (a dropped room line is not echoed), from the arrival
  // times as the loop's clock gives them: level := (level x 19 + ms since the
  // last IM) / 20, at most 6000; under 4000 the IM is dropped with ERROR:903
  // and the connection stays limited until the level is above 5100; under
  // 3000 the connection is closed. On by default.
  void EnforceRateLimit(bool on) { FEnforceRate = on; }
  std::int64_t RateLevel() const { return FRateLevel; }
  bool RateLimited() const { return FRateLimited; }
  // The instant messages that passed the rate limit, and the 903s sent.
  const std::vector<std::string>& DeliveredIms() const { return FDelivered; }
  std::int32_t RateLimitErrors() const { return FRateErrors; }
  // A buddy the server knows as online: every "toc_add_buddy" that names him
  // (in any case or spacing) is answered with his UPDATE_BUDDY.
  void SetBuddyOnline(const std::string& name, const std::string& signonTime, const std::string& userClass);
  // The permit/deny state that toc_add_permit and toc_add_deny leave, and
  // whether it lets a user message the account.
  bool Allows(const std::string& name) const;
  bool InPermitMode() const { return FPermitMode; }
  // The session's buddy list as toc_add_buddy and toc_remove_buddy leave it.
  bool HasBuddy(const std::string& name) const;
  // A PAUSE moves the session: commands that arrive until the next SIGN_ON
  // are recorded but ignored, and that SIGN_ON comes from a server which
  // holds neither the buddy list nor the permit/deny state.
  bool Paused() const { return FPaused; }

  // --- the user's services (scripted_toc_services.cpp)
  // "toc_get_info NAME" is answered with a GOTO_URL whose page, fetched over
  // HTTP from this server's own port, shows NAME and the profile set here
  // (none: only the name). Off: toc_get_info goes unanswered.
  void AnswerProfiles(bool on) { FAnswerProfiles = on; }
  void SetProfile(const std::string& name, const std::string& html);
  // Every HTTP request is answered with these bytes instead of the page;
  // silent: requests are read and never answered.
  void SetHttpAnswer(const std::string& bytes) { FHttpAnswer = bytes; FHttpRaw = true; }
  void SetHttpSilent(bool silent) { FHttpSilent = silent; }
  // The request line and headers of every HTTP request, in order.
  const std::vector<std::string>& HttpRequests() const { return FHttpRequests; }
  // "toc_get_status NAME": UPDATE_BUDDY for a user SetBuddyOnline made
  // online, ERROR 901 for anyone else. Off by default.
  void AnswerStatus(bool on) { FAnswerStatus = on; }
  // "toc_evil NAME norm|anon": an online user's level goes up (10, or 3
  // anonymously) and he is told again to a client that has him as a buddy;
  // anyone else gets ERROR 902.
  std::int32_t WarningLevel(const std::string& name) const;
  // What "toc_set_info" and "toc_set_config" last gave, unquoted.
  const std::string& Info() const { return FInfo; }
  const std::string& StoredConfig() const { return FStoredConfig; }

  // --- writing to the connected client (nothing happens without one)
  // Further writes are cut after each of these sizes (the last one repeats),
  // with the loop dispatched after every piece; an empty list writes whole.
  void SplitWrites(std::vector<std::size_t> pieceSizes) { FPieces = std::move(pieceSizes); }
  void SendRaw(const std::string& bytes);
  void SendFrame(std::uint8_t type, const std::string& data);
  void SendMessage(const std::string& message);  // one data frame
  void SendSignonFrame();                        // FLAP sign-on, version 1
  void SendSignOn(const std::string& version = "TOC1.0");
  void SendConfig(const std::string& config);    // "CONFIG:" + config
  void SendNick(const std::string& nick);
  void SendUpdateBuddy(const std::string& name, bool online, const std::string& signonTime,
                       const std::string& userClass, const std::string& warning = "0",
                       const std::string& idle = "0");
  void SendImIn(const std::string& sender, bool autoResponse, const std::string& html);
  void SendPause();
  void SendError(const std::string& code, const std::string& argument = "");
  void SendSignoffFrame(const std::string& data = "");
  void SendChatJoin(const std::string& id, const std::string& room);
  void SendChatUpdateBuddy(const std::string& id, bool inside, const std::vector<std::string>& users);
  void SendChatIn(const std::string& id, const std::string& sender, bool whisper, const std::string& html);
  void SendChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                      const std::string& message);
  void SendChatLeft(const std::string& id);
  void SendEviled(const std::string& level, const std::string& name);

  // The sequence number of the frame built last.
  std::uint16_t LastSequence() const { return FSequence; }
  // The frame as this server writes it, with its next sequence number.
  std::string BuildFrame(std::uint8_t type, const std::string& data);
  // TOC quoting undone: the surrounding quotes and the backslashes removed.
  static std::string Unquote(const std::string& quoted);

  // Closes the connection in order (FIN).
  void CloseConnection();
  // Resets the connection (RST): the gateway sees error 10054.
  void ResetConnection();

 private:
  enum class OpeningState { Waiting, Good, Bad };

  void Accept(platform::TServerClientSocket& client);
  void Read(platform::TServerClientSocket& client);
  void Disconnected(platform::TServerClientSocket& client);
  void TakeFrames();
  void Command(const std::string& command);
  void ChatCommand(const std::string& command);
  struct TChatRoom {
    std::string Name;
    std::string Id;
    std::vector<std::string> Members;
    bool Joined = false;
  };
  TChatRoom* ChatRoomById(const std::string& id);
  void EnterChatRoom(TChatRoom& room);
  void WritePiece(const std::string& bytes);
  // False when the IM was dropped or the connection closed.
  bool PassRateLimit();
  void Privacy(const std::string& command);
  void BuddyList(const std::string& command);
  void ForgetSession();
  void ServiceCommand(const std::string& command);
  // A connection beside the TOC one: an HTTP request, read to its end and answered.
  bool HttpRead(platform::TServerClientSocket& client, const std::string& bytes);
  void AnswerHttp(platform::TServerClientSocket& client, const std::string& request);
  struct THttpPeer {
    std::shared_ptr<platform::TServerClientSocket> Socket;
    std::string Input;
  };
  std::vector<THttpPeer> FHttpPeers;
  bool FAnswerProfiles = true;
  std::vector<std::pair<std::string, std::string>> FProfiles;  // normal name, HTML
  std::string FHttpAnswer;
  bool FHttpRaw = false;
  bool FHttpSilent = false;
  std::vector<std::string> FHttpRequests;
  bool FAnswerStatus = false;
  std::vector<std::pair<std::string, std::int32_t>> FWarnings;  // normal name, level
  std::string FInfo;
  std::string FStoredConfig;

  bool FSendSignonFrame;
  std::unique_ptr<platform::TServerSocket> FServer;
  std::shared_ptr<platform::TServerClientSocket> FClient;
  OpeningState FOpening = OpeningState::Waiting;
  std::string FInput;
  std::vector<TRecordedFrame> FFrames;
  std::vector<std::string> FCommands;
  std::vector<std::pair<std::string, std::vector<std::string>>> FReplies;
  std::vector<std::size_t> FPieces;
  bool FEcho = false;
  std::vector<TChatRoom> FChatRooms;
  std::string FSignonName;
  bool FEnforceLimit = true;
  bool FEnforceRate = true;
  std::int64_t FRateLevel = 6000;
  bool FRateLimited = false;
  bool FAnyIm = false;
  std::uint32_t FLastIm = 0;
  std::vector<std::string> FDelivered;
  std::int32_t FRateErrors = 0;
  std::vector<std::vector<std::string>> FOnlineBuddies;  // name, sign-on time, class
  bool FPermitMode = false;
  std::vector<std::string> FPermitList;
  std::vector<std::string> FDenyList;
  std::vector<std::string> FBuddies;  // normalized
  bool FPaused = false;
  std::uint16_t FSequence = 0x4100;
  std::int32_t FAccepted = 0;
  std::int32_t FDisconnects = 0;
};

}  // namespace support
