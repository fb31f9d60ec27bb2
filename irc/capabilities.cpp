// CAP: capability negotiation answered as by a server that offers none, so
// that clients which negotiate before they register go on to NICK. A
// negotiation begun before registration holds it until CAP END.

#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

std::string TIrcSession::CapReply(const std::string& subcommand, const std::string& text) const {
  const std::string nick = ClientNick.empty() ? std::string("*") : ClientNick;
  return ":" + std::string(GatewayNick) + " CAP " + nick + " " + subcommand + " :" + text;
}

void TIrcSession::HandleCap(const TIrcMessage& message) {
  const std::string subcommand = state::UpperCase(message.Params[0]);
  const std::string argument = message.Params.size() > 1 ? message.Params[1] : std::string();

  if (subcommand == "LS") {
    if (!Registered()) Negotiating = true;
    SendClientLine(CapReply("LS", ""));
  } else if (subcommand == "LIST") {
    SendClientLine(CapReply("LIST", ""));
  } else if (subcommand == "REQ") {
    if (!Registered()) Negotiating = true;
    // Nothing is offered, so every request is refused as asked.
    SendClientLine(CapReply("NAK", argument));
  } else if (subcommand == "END") {
    Negotiating = false;
    CompleteRegistration();
  }
  // Subcommands this server does not know get no answer.
}

}  // namespace irc
