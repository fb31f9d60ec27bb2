// SIGN_ON, NICK and PAUSE: the sign-on, the user's own screen name, and the
// server's pause of the connection.

#include <string>

#include "platform/message_loop.h"
#include "state/screen_name.h"
#include "state/strings.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int64_t NickPrefixLength = 5;
constexpr std::uint32_t ReaddWaitMs = 1000;

}  // namespace

// The wait dispatches messages: a close meanwhile (DISCONNECT, the server
// going away) ends this sign-on.
bool TTocConnection::WaitWhileConnected(std::uint32_t ms) {
  const std::uint32_t closes = CloseCount;
  platform::WaitWithMessages(ms);
  return CloseCount == closes;
}

void TTocConnection::HandleNick(const std::string& message) {
  // Only the first NICK after each SIGN_ON counts.
  if (!ScreenName.empty()) return;
  ScreenName = state::Copy(message, NickPrefixLength + 1, static_cast<std::int64_t>(message.size()));
}

void TTocConnection::HandlePause(const std::string&) {
  TocPaused = true;
  if (Events != nullptr) Events->OnPaused();
}

void TTocConnection::HandleSignOn(const std::string&) {
  // The server has answered: the sign-on's time limit is met.
  StopSignOnWatch();
  if (Events != nullptr) Events->OnSignOn();
  if (TocPaused) {
    // The server that resumes the session holds neither the buddy list nor
    // the permit/deny state: both go again, before toc_init_done.
    TocPaused = false;
    if (!WaitWhileConnected(ReaddWaitMs)) return;
    if (Events != nullptr) Events->OnReaddingBuddies(ServerBuddyList);
    SendBuddyList(state::SplitNames(ServerBuddyList));
    ReaddPrivacy();
    if (!WaitWhileConnected(ReaddWaitMs)) return;
  }
  SignedOn = true;
  ScreenName.clear();
  TocPaused = false;
  if (InitDoneTimer != nullptr) InitDoneTimer->SetEnabled(true);
  // Messages that waited out a pause go on.
  SendDueIms();
}

}  // namespace toc
