// The time limit of a sign-on: from the connect to the server's SIGN_ON. A
// server that accepts the connection and never answers would otherwise leave
// the user at "Connecting to ..." for good.

#include "toc/toc_connection.h"

namespace toc {

void TTocConnection::StartSignOnWatch() {
  SignOnStep = TSignOnStep::Connecting;
  // Enabling an enabled timer would keep its old count.
  SignOnTimer->SetEnabled(false);
  SignOnTimer->SetEnabled(true);
}

void TTocConnection::StopSignOnWatch() {
  SignOnStep = TSignOnStep::None;
  SignOnTimer->SetEnabled(false);
}

void TTocConnection::SignOnTimedOut() {
  const TSignOnStep step = SignOnStep;
  StopSignOnWatch();
  if (step == TSignOnStep::None) return;
  if (Events != nullptr) Events->OnSignOnTimedOut(step);
  // A socket that is no longer open raises no disconnect to say so.
  const bool open = SocketOpen();
  EndSession();
  if (!open) {
    if (Events != nullptr) Events->OnConnectFailed();
    ScheduleReconnect();
  }
}

}  // namespace toc
