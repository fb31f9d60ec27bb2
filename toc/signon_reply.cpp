// The gateway's answer to each sign-on frame of the server: its own sign-on
// frame with the user name, then "toc_signon".

#include <string>

#include "toc/commands.h"
#include "toc/flap.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char SignonCommand[] = "toc_signon ";
constexpr char SignonLanguageAndVersion[] = " english \"TAC:\\$Revision: 0.17 \\$\"";

}  // namespace

void TTocConnection::SendSignonReply() {
  if (SignOnStep == TSignOnStep::WaitingForFlapSignon) SignOnStep = TSignOnStep::WaitingForSignOn;
  const std::string& name = SignonName;
  // Same limit as for commands: the length field must tell the whole frame.
  if (name.size() + FlapSignonFieldsSize > FlapDataLimit) {
    if (Events != nullptr) Events->OnSignonNameTooLong(name.size());
  } else {
    SendToToc(BuildFlapFrame(FlapSignon, name, FlapSequence));
  }

  SendTocCommand(SignonCommand + std::string(AuthorizerHost) + " " + std::to_string(Socket.Port()) + " " + name +
                 " " + RoastedPassword + SignonLanguageAndVersion);
  WipeSecret(RoastedPassword);
}

}  // namespace toc
