// CAP: capability negotiation answered as by a server that offers none, so
// that clients which negotiate before they register go on to NICK.

#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t SubcommandStart = 5;  // after "CAP "

}  // namespace

std::string TIrcSession::CapReply(const std::string& subcommand, const std::string& text) const {
  const std::string nick = ClientNick.empty() ? std::string("*") : ClientNick;
  return ":" + std::string(GatewayNick) + " CAP " + nick + " " + subcommand + " :" + text;
}

void TIrcSession::HandleCap(const std::string& line) {
  const std::string rest = state::Copy(line, SubcommandStart, static_cast<std::int64_t>(line.size()));
  const std::size_t blank = state::Pos(" ", rest);
  const std::string subcommand = state::UpperCase(blank == 0 ? rest : state::Copy(rest, 1, blank - 1));
  std::string argument = blank == 0 ? std::string() : state::Copy(rest, blank + 1, rest.size());

  if (subcommand == "LS") {
    if (ClientNick.empty()) Negotiated = true;
    SendClientLine(CapReply("LS", ""));
  } else if (subcommand == "LIST") {
    SendClientLine(CapReply("LIST", ""));
  } else if (subcommand == "REQ") {
    // Nothing is offered, so every request is refused as asked.
    if (state::StartsWith(argument, ":")) state::Delete(argument, 1, 1);
    SendClientLine(CapReply("NAK", argument));
  }
  // END, and subcommands this server does not know, get no answer.
}

}  // namespace irc
