// Registration: the client's first NICK, and the replies that tell it it is
// connected before it is joined into the channel.

#include <algorithm>
#include <string>
#include <utility>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/numerics.h"

namespace irc {

namespace {

constexpr char WelcomeText[] = ":Welcome to the TOC gateway to AIM";
constexpr char YourHostText[] = ":Your host is PelmoTOC, running version ";
// The modes the gateway shows: users "+i", channels "+nt" with an empty ban list.
constexpr char ModesText[] = " i bnt";
constexpr char MotdStartText[] = ":- PelmoTOC Message of the day - ";
constexpr const char* MotdLines[] = {
    ":- Your AIM buddies and the gateway's commands are in #CONTACT_LIST.",
    ":- Type HELP there for a listing of commands.",
};
constexpr char EndText[] = ":END";
constexpr char SupportedText[] = " :are supported by this server";

std::string ISupportText() {
  return "NETWORK=" + std::string(GatewayNick) + " CHANTYPES=# CASEMAPPING=rfc1459 NICKLEN=" +
         std::to_string(NickLength) + " CHANNELLEN=" + std::to_string(ChannelLength) +
         " PREFIX=(o)@ CHANMODES=b,,,nt" + SupportedText;
}

}  // namespace

void TIrcSession::HandleNick(const TIrcMessage& message) {
  // A nick change after registration is not taken.
  if (Registered()) return;
  PendingNick = message.Params[0];
  if (!Negotiating) CompleteRegistration();
}

void TIrcSession::CompleteRegistration() {
  if (Registered() || PendingNick.empty()) return;
  if (!Admitted) {
    const bool matches = PasswordMatches(GivenPassword);
    std::fill(GivenPassword.begin(), GivenPassword.end(), '\0');
    GivenPassword.clear();
    if (!matches) {
      RefuseClient();
      return;
    }
    Admitted = true;
  }
  ClientNick = std::exchange(PendingNick, std::string());
  const std::string version = VersionText ? VersionText() : std::string();
  const std::string server = ServerText ? ServerText() : std::string();
  SendNumeric(RplWelcome, WelcomeText);
  SendNumeric(RplYourHost, YourHostText + server + " v" + version);
  SendNumeric(RplCreated, WelcomeText);
  SendNumeric(RplMyInfo, std::string(GatewayNick) + " v" + version + ModesText);
  SendNumeric(RplISupport, ISupportText());
  SendNumeric(RplMotdStart, MotdStartText);
  for (const char* line : MotdLines) SendNumeric(RplMotd, line);
  SendNumeric(RplEndOfMotd, EndText);
  JoinContactList();
  TellRefusedClients();
}

}  // namespace irc
