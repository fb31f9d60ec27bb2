// Registration: the client's first NICK, and the replies that tell it it is
// connected before it is joined into the channel.

#include <algorithm>
#include <string>
#include <utility>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t NickStart = 6;  // after "NICK "
constexpr char WelcomeText[] = ":Welcome to the TOC gateway to AIM";
constexpr char EndText[] = ":END";

}  // namespace

void TIrcSession::HandleNick(const std::string& line) {
  // Unchanged: a leading colon or further words stay part of the nick.
  ClientNick = state::Copy(line, NickStart, static_cast<std::int64_t>(line.size()));
  // A client that negotiates capabilities is registered at its CAP END.
  if (CapHeld) return;
  CompleteRegistration();
}

void TIrcSession::CompleteRegistration() {
  if (!Admitted) {
    const bool matches = PasswordMatches(GivenPassword);
    std::fill(GivenPassword.begin(), GivenPassword.end(), '\0');
    GivenPassword.clear();
    if (!matches) {
      RefuseClient();
      return;
    }
    Admitted = true;
    ClientNick = std::exchange(PendingNick, std::string());
  }
  Registered = true;
  // Clients that negotiated count themselves connected only after a 001.
  if (ClientNegotiated()) SendNumeric(RplWelcome, WelcomeText);
  SendNumeric(RplCreated, WelcomeText);
  const std::string version = VersionText ? VersionText() : std::string();
  const std::string server = ServerText ? ServerText() : std::string();
  SendNumeric(RplMyInfo, std::string(GatewayNick) + "  v" + version + " " + server);
  SendNumeric(RplEndOfMotd, EndText);
  SendNumeric(RplEndOfWhois, std::string(ChannelName) + " :End");
  JoinContactList();
  TellRefusedClients();
}

}  // namespace irc
