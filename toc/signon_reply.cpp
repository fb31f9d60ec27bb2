// The gateway's answer to each sign-on frame of the server: its own sign-on
// frame with the user name, then "toc_signon".

#include <string>

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "toc/commands.h"
#include "toc/flap.h"

namespace toc {

namespace {

constexpr char SignonCommand[] = "toc_signon ";
constexpr char SignonLanguageAndVersion[] = " english \"TAC:\\$Revision: 0.17 \\$\"";
constexpr char NameTooLongText[] = "Sign-on name too long for TOC (";
constexpr char NameTooLongEnd[] = " bytes), not sent.";

}  // namespace

void SendSignonReply() {
  const std::string& name = state::SignonName;
  // Same limit as for commands: the length field must tell the whole frame.
  if (name.size() + FlapSignonFieldsSize > FlapDataLimit) {
    irc::GatewayNotice(NameTooLongText + std::to_string(name.size()) + NameTooLongEnd);
  } else {
    SendToToc(BuildFlapFrame(FlapSignon, name));
  }

  const std::int32_t port = gateway::TocSocket != nullptr ? gateway::TocSocket->Port() : 0;
  SendTocCommand(SignonCommand + std::string(AuthorizerHost) + " " + std::to_string(port) + " " + name +
                 " " + state::RoastedPassword + SignonLanguageAndVersion);
  state::RoastedPassword.clear();
}

}  // namespace toc
