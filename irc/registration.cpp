// Registration: the client's first NICK, and the replies that tell it it is
// connected before it is joined into the channel.

#include <string>

#include "gateway/shell.h"
#include "irc/command_handlers.h"
#include "irc/contact_list.h"
#include "irc/irc_output.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t NickStart = 6;  // after "NICK "
constexpr char WelcomeText[] = ":Welcome to the TOC gateway to AIM";
constexpr char EndText[] = ":END";

}  // namespace

void HandleNick(const std::string& line) {
  // Unchanged: a leading colon or further words stay part of the nick.
  ClientNick = state::Copy(line, NickStart, static_cast<std::int64_t>(line.size()));
  // Clients that negotiated count themselves connected only after a 001.
  if (ClientNegotiated()) SendNumeric("001", WelcomeText);
  SendNumeric("003", WelcomeText);
  SendNumeric("004", std::string(GatewayNick) + "  v" + gateway::VersionText() + " " + gateway::IrcServerText());
  SendNumeric("376", EndText);
  SendNumeric("318", std::string(ChannelName) + " :End");
  JoinContactList();
}

}  // namespace irc
