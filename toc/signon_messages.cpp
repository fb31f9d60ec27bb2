// SIGN_ON, NICK and PAUSE: the sign-on, the user's own screen name, and the
// server's pause of the connection.

#include <string>

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/strings.h"
#include "toc/flap.h"
#include "toc/message_handlers.h"

namespace toc {

namespace {

constexpr std::int64_t NickPrefixLength = 5;
constexpr std::uint32_t ReaddWaitMs = 1000;
constexpr char PauseText[] = "Got server PAUSE, storing TOC data and waiting for SIGN_ON...";
constexpr char SignOnText[] = "Successfully logged into AIM via TOC, waiting for server buddy list...";
constexpr char ReaddingText[] = "Readding server buddies: ";
constexpr char AddBuddyCommand[] = "toc_add_buddy ";

// The wait dispatches messages: a close meanwhile (DISCONNECT, the server
// going away) ends this sign-on.
bool WaitWhileConnected(std::uint32_t ms) {
  const std::uint32_t closes = ConnectionCloseCount();
  gateway::WaitWithMessages(ms);
  return ConnectionCloseCount() == closes;
}

}  // namespace

void HandleNick(const std::string& message) {
  // Only the first NICK after each SIGN_ON counts.
  if (!state::ScreenName.empty()) return;
  state::ScreenName = state::Copy(message, NickPrefixLength + 1, static_cast<std::int64_t>(message.size()));
}

void HandlePause(const std::string&) {
  state::TocPaused = true;
  irc::GatewayNotice(PauseText);
}

void HandleSignOn(const std::string&) {
  irc::GatewayNotice(SignOnText);
  if (state::TocPaused) {
    // The server forgot the buddy list with the pause: give it again.
    state::TocPaused = false;
    if (!WaitWhileConnected(ReaddWaitMs)) return;
    irc::GatewayNotice(ReaddingText + state::ServerBuddyList);
    SendTocCommand(AddBuddyCommand + state::ServerBuddyList);
    if (!WaitWhileConnected(ReaddWaitMs)) return;
  }
  state::SignedOn = true;
  state::ScreenName.clear();
  state::TocPaused = false;
  if (gateway::InitDoneTimer != nullptr) gateway::InitDoneTimer->SetEnabled(true);
}

}  // namespace toc
