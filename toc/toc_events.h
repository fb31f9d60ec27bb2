#pragma once
// What the TOC side reports: the interface through which the connection tells
// its owner what the server said and what became of the connection. The TOC
// side knows nothing of who listens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toc {

// One UPDATE_BUDDY, its fields as the server sent them.
struct TBuddyUpdate {
  std::string Name;
  std::string Online;  // the flag's first character: "T", "F", or anything else
  std::string Warning;
  std::string SignonTime;
  std::string IdleTime;
  std::string UserClass;
};

// How long a sign-on may take from the connect to the server's SIGN_ON, in ms.
inline constexpr std::uint32_t SignOnTimeout = 30000;

// Where a sign-on stands while it waits for the server.
enum class TSignOnStep {
  None,                  // no sign-on under way
  Connecting,            // the connect has not completed
  WaitingForFlapSignon,  // connected, the opening text sent
  WaitingForSignOn,      // the sign-on frame and "toc_signon" sent
};

// Why signing on again by itself has stopped.
enum class TReconnectStop {
  WrongPassword,  // ERROR 980
  EndedByServer,  // the server's sign-off frame: signed on elsewhere, or put off
};

class TTocEvents {
 public:
  virtual ~TTocEvents() = default;

  // The connection is open (before the opening text goes out).
  virtual void OnConnected(const std::string& peerHost) = 0;
  // SIGN_ON has arrived; after a PAUSE the buddy list is then given again.
  virtual void OnSignOn() = 0;
  virtual void OnReaddingBuddies(const std::string& names) = 0;
  // toc_init_done has gone, 7000 ms after SIGN_ON: the sign-on is complete.
  virtual void OnSignOnCompleted() = 0;
  virtual void OnPaused() = 0;
  // One name of the buddy list in the server's CONFIG, as it is read; then
  // the whole list, as it is about to be added.
  virtual void OnServerBuddy(const std::string& name) = 0;
  virtual void OnAddingServerBuddies(const std::string& names) = 0;
  virtual void OnBuddyUpdate(const TBuddyUpdate& update) = 0;
  // An instant message, its HTML as the server sent it; autoResponse: the
  // sender's automatic reply while away.
  virtual void OnImIn(const std::string& sender, const std::string& html, bool autoResponse) = 0;
  // Chat rooms; id is the room's number as the server sent it (digits only).
  // CHAT_JOIN: the user is in the room, named as the server spells it.
  virtual void OnChatJoined(const std::string& id, const std::string& room) = 0;
  // CHAT_UPDATE_BUDDY: these users came into the room (inside) or left it.
  virtual void OnChatMembers(const std::string& id, bool inside, const std::vector<std::string>& users) = 0;
  // CHAT_IN: the message's HTML as the server sent it, as for an IM.
  virtual void OnChatIn(const std::string& id, const std::string& sender, bool whisper,
                        const std::string& html) = 0;
  virtual void OnChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                            const std::string& message) = 0;
  virtual void OnChatLeft(const std::string& id) = 0;
  // ERROR 950: the server would not let the user into this room.
  virtual void OnChatUnavailable(const std::string& room) = 0;
  // ERROR, the whole message and the code's text (empty for a code the gateway does not know).
  virtual void OnError(const std::string& message, const std::string& text) = 0;
  // ERROR 901: the buddy a message was for is not available.
  virtual void OnBuddyNotAvailable(const std::string& name) = 0;
  // A data frame whose message the gateway does not know.
  virtual void OnUnknownMessage(std::uint16_t sequence, std::uint8_t type, std::uint16_t length,
                                const std::string& data) = 0;
  // The server's bytes no longer start a frame where one must begin: the
  // connection closes next.
  virtual void OnStreamBroken() = 0;
  // What was not sent because a frame's length field could not tell it (bytes with the NUL).
  virtual void OnCommandTooLong(std::size_t size) = 0;
  virtual void OnSignonNameTooLong(std::size_t size) = 0;
  // EVILED: the user was warned; name is empty for an anonymous warning.
  virtual void OnWarned(const std::string& level, const std::string& name) = 0;
  // The stored permit and deny settings of CONFIG, as they were applied: the
  // mode's name and the names given with it.
  virtual void OnPrivacyApplied(const std::string& mode, const std::vector<std::string>& names) = 0;
  // After a pause, after the buddy list: the permit/deny state given again,
  // as the stored setting and the user's commands since left it.
  virtual void OnReaddingPrivacy(const std::string& mode, const std::vector<std::string>& names) = 0;
  // Names added, permitted or denied past the bound on what is kept for the
  // re-add after a pause: sent, but not given again after one.
  virtual void OnNotKeptForPause(const std::vector<std::string>& names) = 0;
  // ERROR 903: the server dropped a message for its rate limit. name and text
  // are those of the last message sent (empty when none was).
  virtual void OnImDropped(const std::string& name, const std::string& text) = 0;
  // Messages not sent, to these buddies (each named once): the queue was
  // full, or the sign-off dropped what still waited.
  virtual void OnImsNotSent(const std::vector<std::string>& names, bool queueFull) = 0;
  // The away message was longer than a command can carry and was cut to size bytes.
  virtual void OnAwayMessageCut(std::size_t size) = 0;
  // The sign-off has dropped the connection's state: every buddy is gone.
  virtual void OnSignedOff() = 0;
  // The connection to the server has closed (after its sign-off).
  virtual void OnConnectionClosed(const std::string& peerHost) = 0;
  virtual void OnSocketError(int errorCode) = 0;
  // A connect ended without a connection (after its socket error): refused,
  // host not found, unreachable, timed out.
  virtual void OnConnectFailed() = 0;
  // No SIGN_ON within SignOnTimeout of the connect; the connection closes next.
  virtual void OnSignOnTimedOut(TSignOnStep step) = 0;
  // Signing on again by itself after a loss the user did not ask for: the
  // next attempt (counted from 1) in so many seconds; that attempt starting;
  // and the end of it (not told after DISCONNECT).
  virtual void OnReconnectScheduled(std::uint32_t attempt, std::uint32_t seconds) = 0;
  virtual void OnReconnecting(std::uint32_t attempt) = 0;
  virtual void OnReconnectStopped(TReconnectStop why) = 0;
  // A profile that GetInfo asked for: the page's HTML, or why there is none.
  virtual void OnProfile(const std::string& name, const std::string& html) = 0;
  virtual void OnProfileFailed(const std::string& name, const std::string& reason) = 0;
  // The user's own profile was longer than a command can carry and was cut to size bytes.
  virtual void OnProfileCut(std::size_t size) = 0;
};

}  // namespace toc
