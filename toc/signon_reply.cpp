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
constexpr char NameTooLongText[] = "Sign-on name too long for TOC (";
constexpr char NameTooLongEnd[] = " bytes), not sent.";

}  // namespace

void TTocConnection::SendSignonReply() {
  const std::string& name = SignonName;
  // Same limit as for commands: the length field must tell the whole frame.
  if (name.size() + FlapSignonFieldsSize > FlapDataLimit) {
    Notice(NameTooLongText + std::to_string(name.size()) + NameTooLongEnd);
  } else {
    SendToToc(BuildFlapFrame(FlapSignon, name, FlapSequence));
  }

  SendTocCommand(SignonCommand + std::string(AuthorizerHost) + " " + std::to_string(Socket.Port()) + " " + name +
                 " " + RoastedPassword + SignonLanguageAndVersion);
  RoastedPassword.clear();
}

}  // namespace toc
