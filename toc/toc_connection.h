#pragma once
// TTocConnection: the FLAP connection to the TOC server and the state of one
// sign-on. It owns the frame buffer, the sequence number and the paused flag,
// uses the socket and timers that the shell made, and reports through
// TTocEvents.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socket.h"
#include "platform/timer.h"
#include "toc/flap.h"
#include "toc/http_fetch.h"
#include "toc/im_rate.h"
#include "toc/stored_config.h"
#include "toc/toc_commands.h"
#include "toc/toc_events.h"

namespace toc {

class TTocConnection : public TTocCommands {
 public:
  // The socket outlives the connection object; its four handlers are set here.
  explicit TTocConnection(platform::TClientSocket& socket);
  ~TTocConnection() override;
  TTocConnection(const TTocConnection&) = delete;
  TTocConnection& operator=(const TTocConnection&) = delete;

  void SetEvents(TTocEvents& events) { Events = &events; }

  // The connection's own waits, each a timer of its own that fires once per start.
  static constexpr std::uint32_t InitDoneWait = 7000;   // from SIGN_ON to toc_init_done
  static constexpr std::uint32_t AutoReplyPause = 5000;  // no further automatic reply meanwhile
  static constexpr std::uint32_t ReaddWait = 1000 + 1;   // each of the two waits of a SIGN_ON after a PAUSE: over 1 s
  // From a megabyte of frames read to the freed memory handed back.
  static constexpr std::uint32_t MemoryReturnWait = 1000;
  // Whether each is running: toc_init_done still to go, automatic replies
  // held back, a sign-on under its time limit, freed memory still to hand back.
  bool InitDonePending() const;
  bool AutoReplyHeld() const;
  bool SignOnWatchRunning() const;
  bool MemoryReturnPending() const;

  // TTocCommands
  void Connect(const std::string& user, const std::string& password) override;
  std::vector<std::string> AddBuddies(const std::vector<std::string>& names) override;
  std::vector<std::string> RemoveBuddies(const std::vector<std::string>& names) override;
  std::vector<std::string> Permit(const std::vector<std::string>& names) override;
  std::vector<std::string> Deny(const std::vector<std::string>& names) override;
  void SendIm(const std::string& name, const std::string& text) override;
  void SetAway(const std::string& text) override;
  void InitDone() override;
  void SignOff() override;
  void JoinChat(const std::string& room) override;
  void SendChat(const std::string& id, const std::string& text) override;
  void InviteToChat(const std::string& id, const std::string& name) override;
  void AcceptChat(const std::string& id) override;
  void LeaveChat(const std::string& id) override;
  void SetProfile(const std::string& html) override;
  bool GetInfo(const std::string& name) override;
  void GetStatus(const std::string& name) override;
  void Warn(const std::string& name, bool anonymous) override;
  void SetUserPresent(bool present) override;
  void SetIdleMinutes(std::uint32_t minutes) override;
  TSaveResult SaveConfig() override;
  bool IsSignedOn() const override { return SignedOn; }
  std::string ConnectedName() const override;
  std::string Host() const override;
  std::int32_t Port() const override;

  // The socket's handlers.
  void TocConnected();
  void TocDataArrived();
  void TocDisconnected();
  void TocSocketError(int errorCode, bool& handled);
  // Bytes from the server handed over as a read of the socket would bring
  // them, for a reader that has them from elsewhere (the fuzzer).
  void TakeServerBytes(std::string_view bytes) {
    FlapBuffer.append(bytes);
    TocDataArrived();
  }
  // The tick of the sign-on's time limit: the notice, then the connection closed.
  void SignOnTimedOut();

  // One data frame's message, as the read loop hands it on.
  void HandleTocMessage(const std::string& data, std::uint16_t sequence, std::uint8_t type,
                        std::uint16_t length);

  // The one writer of bytes for the server, and a command in a data frame.
  void SendToToc(const std::string& bytes);
  void SendTocCommand(const std::string& command);

  // Read-only views for what only a pause, a sign-on or the server's reading
  // would show: the bytes not yet a whole frame, the buddy list kept for a
  // re-add, and the messages waiting for the rate limit.
  std::string_view FlapUnread() const;
  bool Paused() const { return TocPaused; }
  const std::string& KeptBuddyList() const { return ServerBuddyList; }
  bool BuddyListKnown() const { return BuddyListLoaded; }
  std::size_t WaitingIms() const { return ImQueue.size(); }

  // The handlers of HandleTocMessage's table, one per server message. Each
  // gets the whole message, its name included.
  using TMessageHandler = void (TTocConnection::*)(const std::string& message);
  void HandleUpdateBuddy(const std::string& message);
  void HandleImIn(const std::string& message);
  void HandleNick(const std::string& message);
  void HandlePause(const std::string& message);
  void HandleSignOn(const std::string& message);
  void HandleConfig(const std::string& message);
  void HandleError(const std::string& message);
  void HandleChatJoin(const std::string& message);
  void HandleChatIn(const std::string& message);
  void HandleChatUpdateBuddy(const std::string& message);
  void HandleChatInvite(const std::string& message);
  void HandleChatLeft(const std::string& message);
  void HandleEviled(const std::string& message);
  void HandleGotoUrl(const std::string& message);

  // How long one profile may take, from toc_get_info to the page's last
  // byte, and how many may wait.
  static constexpr std::uint32_t ProfileTimeout = 15000;
  static constexpr std::size_t ProfileQueueLimit = 8;
  // The waits between attempts to sign on again: the first, and the longest.
  static constexpr std::uint32_t FirstReconnectWait = 5;     // seconds
  static constexpr std::uint32_t LongestReconnectWait = 300;
  // After ERROR 983 the server wants this long between sign-ons.
  static constexpr std::uint32_t TooFrequentWait = 600;
  static constexpr std::uint32_t DefaultIdleMinutes = 10;

  // Bounds on what waits: past them a message is refused, and the user told.
  static constexpr std::size_t ImQueueLimit = 256;
  static constexpr std::size_t ImQueueByteLimit = 256 * 1024;
  // Bounds on what is kept for the re-add: as much as one CONFIG can bring.
  static constexpr std::size_t KeptListLimit = FlapDataLimit;
  // Sends what is due and sets the queue's timer for the rest; waited: called
  // by the timer's tick, so what goes had been held.
  void SendDueIms(bool waited = false);

 private:
  // The state of one sign-on.
  bool SignedOn = false;
  std::string SignonName;
  std::string RoastedPassword;
  std::string ScreenName;
  std::string AwayMessage;  // in TOC quoted form; empty means not away
  // The buddy list the server stored (CONFIG's), kept in step with the
  // buddies added and removed since, for the re-add after a pause.
  std::string ServerBuddyList;
  bool BuddyListLoaded = false;
  // The permit/deny state this connection gave the server, for the same
  // re-add: whether any was given, the mode (deny mode, where nobody denied
  // means permit all, is where a session starts) and its names, normalized.
  bool PrivacyGiven = false;
  bool PermitMode = false;
  std::vector<std::string> PrivacyNames;
  bool TocPaused = false;
  TSignOnStep SignOnStep = TSignOnStep::None;
  std::int32_t FlapSequence = 0;
  // Bytes from the server; the first FlapTaken of them are frames already taken out.
  std::string FlapBuffer;
  std::size_t FlapTaken = 0;
  std::size_t FlapBytesSinceReturn = 0;
  // An instant message waiting for its turn under the server's rate limit.
  struct TQueuedIm {
    std::string Name;  // normalized
    std::string Text;  // unquoted; for an automatic reply, the quoted away message
    bool Automatic = false;
    std::string ChatId;  // set: a line for this chat room, which the server limits alike
  };
  std::deque<TQueuedIm> ImQueue;
  std::size_t ImQueueBytes = 0;
  TImRate ImRate;
  // The last message sent, for the report of a message the server dropped.
  std::string LastImName;
  std::string LastImText;
  // Where a SIGN_ON after a PAUSE stands: before the re-add, or after it.
  enum class TReaddStep { None, BeforeReadd, AfterReadd };

  void ClearFlapBuffer();
  void HandleFrame(const TFlapHeader& header, const std::string& data);
  void ReadFrames();
  void CompactFlapBuffer();
  void ShrinkFlapBuffer();
  void SendSignonReply();
  void SendAutomaticReply(const std::string& sender);
  void QueueIm(TQueuedIm im);
  void ScheduleIms();
  // Whether the server's rate lets an IM go now; if so, that send is counted.
  bool TakeImTurn(bool waited);
  void SendQueuedIm(const TQueuedIm& im);
  // A message the user typed (unquoted text), sent now; kept as the last one sent.
  void SendUserIm(const std::string& name, const std::string& text);
  void SendChatCommand(const std::string& id, const std::string& text);
  void DiscardIms();
  void ApplyStoredPrivacy(const std::string& config);
  std::vector<std::string> SendNameList(const char* commandWord, const std::vector<std::string>& names);
  // The commands alone, without keeping anything for a re-add.
  void SendBuddyList(const std::vector<std::string>& names);
  std::vector<std::string> SendPermit(const std::vector<std::string>& names);
  std::vector<std::string> SendDeny(const std::vector<std::string>& names);
  // What a pause must give the server again (kept_state.cpp). Names come clean.
  void KeepAddedBuddies(const std::vector<std::string>& names);
  void KeepRemovedBuddies(const std::vector<std::string>& names);
  void KeepPrivacy(bool permit, const std::vector<std::string>& names);
  void ForgetKeptPrivacy();
  void ReaddPrivacy();
  void InitDoneTick();
  void AutoReplyTick();
  void SignOnWatchTick();
  void ImQueueTick();
  void ReaddTick();
  void CompleteSignOnMessage();
  // A SIGN_ON after a PAUSE waits, and the frames behind it with it.
  bool ReaddPending() const { return Readd != TReaddStep::None; }
  void ReadReceived();
  void StreamBroken();
  // The sign-off of the session, whoever ends it; SignOff is the user's.
  void EndSession();
  // Signing on again by itself (reconnect.cpp): armed by CONNECT, disarmed
  // by DISCONNECT, a wrong password or the server's sign-off frame.
  void ScheduleReconnect();
  void ReconnectTimerTick();
  void StopReconnecting();
  // Profiles (profiles.cpp): one asked at a time, in order.
  void AskNextProfile();
  void ProfileTimerTick();
  void ProfileFetched(bool ok, const std::string& body);
  void FinishProfile(bool ok, const std::string& text);
  void FailAllProfiles(const std::string& reason);
  // The user's profile and idle state, given at every sign-on (user_state.cpp).
  void GiveProfile();
  void IdleTimerTick();
  void MemoryReturnTick();
  void TellIdle();
  // The user's additions and removals, in the list SAVE stores (save_config.cpp).
  void KeepConfigBuddies(const std::vector<std::string>& names, bool added);
  void StartSignOnWatch();
  void StopSignOnWatch();
  bool SocketOpen() const;
  void CloseSocket();
  std::string PeerHostName() const;

  platform::TClientSocket& Socket;
  TTocEvents* Events = nullptr;
  TReaddStep Readd = TReaddStep::None;
  // InitDoneTimer: started by SIGN_ON, stopped by the sign-off. AutoReplyTimer:
  // while enabled, no automatic reply goes out. SignOnTimer: started by the
  // connect, stopped by SIGN_ON, the sign-off or a failed connect.
  // ImQueueTimer: when the first waiting instant message may go. ReaddTimer:
  // the waits of a SIGN_ON after a PAUSE.
  std::unique_ptr<platform::TTimer> InitDoneTimer;
  std::unique_ptr<platform::TTimer> AutoReplyTimer;
  std::unique_ptr<platform::TTimer> SignOnTimer;
  std::unique_ptr<platform::TTimer> ImQueueTimer;
  std::unique_ptr<platform::TTimer> ReaddTimer;

  std::unique_ptr<platform::TTimer> ReconnectTimer;
  bool ReconnectArmed = false;
  std::uint32_t ReconnectAttempt = 0;
  std::uint32_t ReconnectFloor = 0;  // seconds the next wait is at least
  // The roasted password (as good as the password to the server), held only
  // while signing on again is armed, and wiped when it is disarmed.
  std::string HeldPassword;

  struct TProfileRequest {
    std::string Name;  // normalized
    bool Fetching = false;
  };
  std::deque<TProfileRequest> ProfileRequests;
  // GOTO_URLs still owed for requests that ran out of time: skipped when they come.
  std::uint32_t LateProfileAnswers = 0;
  std::unique_ptr<platform::TTimer> ProfileTimer;
  std::unique_ptr<THttpFetch> ProfileFetch;

  std::string Profile;  // quoted; empty: none
  std::uint32_t IdleMinutes = DefaultIdleMinutes;
  bool UserPresent = false;
  std::uint32_t AbsentSince = 0;  // tick count
  bool IdleTold = false;
  std::unique_ptr<platform::TTimer> IdleTimer;
  // Started by the read that brings FlapBytesSinceReturn to a megabyte, not
  // by the later ones: a burst hands memory back once a second at most.
  std::unique_ptr<platform::TTimer> MemoryReturnTimer;

  // The configuration CONFIG brought (or the last one saved), with the
  // buddies the user added and removed since; within KeptListLimit bytes,
  // past which the names' bytes are counted instead.
  TStoredConfig StoredConfig;
  std::size_t ConfigBytesNotKept = 0;
};

}  // namespace toc
