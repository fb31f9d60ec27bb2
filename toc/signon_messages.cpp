// SIGN_ON, NICK and PAUSE: the sign-on, the user's own screen name, and the
// server's pause of the connection.

#include <string>

#include "state/screen_name.h"
#include "state/strings.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int64_t NickPrefixLength = 5;

}  // namespace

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
    // the permit/deny state: both go again, a second after the SIGN_ON and a
    // second before the sign-on goes on (ReaddTick). The frames behind it
    // wait; a sign-off meanwhile ends it.
    TocPaused = false;
    Readd = TReaddStep::BeforeReadd;
    ReaddTimer->SetEnabled(true);
    return;
  }
  CompleteSignOnMessage();
}

void TTocConnection::ReaddTick() {
  ReaddTimer->SetEnabled(false);
  if (Readd == TReaddStep::BeforeReadd) {
    if (Events != nullptr) Events->OnReaddingBuddies(ServerBuddyList);
    SendBuddyList(state::SplitNames(ServerBuddyList));
    ReaddPrivacy();
    Readd = TReaddStep::AfterReadd;
    ReaddTimer->SetEnabled(true);
    return;
  }
  if (Readd != TReaddStep::AfterReadd) return;
  Readd = TReaddStep::None;
  CompleteSignOnMessage();
  // The frames that waited behind the SIGN_ON, then what the server sent since.
  if (!ReaddPending()) ReadReceived();
}

void TTocConnection::CompleteSignOnMessage() {
  SignedOn = true;
  ScreenName.clear();
  TocPaused = false;
  InitDoneTimer->SetEnabled(true);
  // Messages that waited out a pause go on.
  SendDueIms();
}

}  // namespace toc
