// The gateway commands typed into "#CONTACT_LIST": HELP, CONNECT, DISCONNECT,
// and the buddy list commands that go to the TOC server as they stand.

#include <string>

#include "gateway/shell.h"
#include "irc/command_handlers.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/strings.h"
#include "toc/commands.h"
#include "toc/flap.h"

namespace irc {

namespace {

// Where each command's argument starts: the one character after the command
// word, normally the blank, is dropped whatever it is.
constexpr std::int64_t ConnectArgument = 32;
constexpr std::int64_t AddBuddyArgument = 33;
constexpr std::int64_t RemoveBuddyArgument = 36;
constexpr std::int64_t PermitArgument = 31;
constexpr std::int64_t DenyArgument = 29;

constexpr char ConnectingText[] = "Connecting to ";
constexpr char OnPortText[] = " on port ";
constexpr char AddingText[] = "Temporarily adding buddy: ";
constexpr char RemovingText[] = "Temporarily removing buddy: \"";
constexpr char PermittingText[] = "Permitting buddy: ";
constexpr char DenyingText[] = "Denying buddy: ";
constexpr char AddBuddyCommand[] = "toc_add_buddy ";
constexpr char RemoveBuddyCommand[] = "toc_remove_buddy ";
constexpr char AddPermitCommand[] = "toc_add_permit ";
constexpr char AddDenyCommand[] = "toc_add_deny ";

constexpr const char* HelpLines[] = {
    "To hold a conversation double click on the name and open a query window.",
    "Other commands:",
    "    ADDBUDDY <buddy1> ... <buddyN> - add a buddy",
    "    REMOVEBUDDY <buddy1> ... <buddyN> - remove a buddy",
    "    PERMIT <buddy1> ... <buddyN> - add buddy to permit mode",
    "    DENY <buddy1> ... <buddyN> - add buddy to deny mode",
    "    DISCONNECT - Disconnect from AIM",
};

std::string Argument(const std::string& line, std::int64_t from) {
  return state::Copy(line, from, static_cast<std::int64_t>(line.size()));
}

}  // namespace

void ShowHelp(const std::string&) {
  for (const char* text : HelpLines) GatewayNotice(text);
}

void HandleConnect(const std::string& line) {
  const std::string rest = Argument(line, ConnectArgument);
  const std::size_t blank = state::Pos(" ", rest);
  const std::string user = state::Copy(rest, 1, static_cast<std::int64_t>(blank) - 1);
  // The password may hold blanks; without a blank the whole rest is the password.
  const std::string password = state::Copy(rest, static_cast<std::int64_t>(blank) + 1, static_cast<std::int64_t>(rest.size()));
  // Only the roasted form is kept; the password itself is never shown or stored.
  state::SignonName = toc::NormalizeName(user);
  state::RoastedPassword = toc::RoastPassword(password);

  if (!state::SignedOn && gateway::TocSocket != nullptr) {
    // The topic line alone: the status label and the tray are left as they are.
    SendClientLine(":" + std::string(GatewayNick) + " TOPIC " + ChannelName + " :" + ConnectingText +
                   gateway::TocSocket->Host() + OnPortText + std::to_string(gateway::TocSocket->Port()) + "...");
  }
  // Opening an open connection changes nothing; the sign-on follows its connect event.
  if (gateway::TocSocket != nullptr) gateway::TocSocket->Open();
}

void HandleDisconnect(const std::string&) { toc::SignOff(); }

void HandleAddBuddy(const std::string& line) {
  const std::string names = Argument(line, AddBuddyArgument);
  GatewayNotice(AddingText + names);
  toc::SendTocCommand(AddBuddyCommand + names);
}

void HandleRemoveBuddy(const std::string& line) {
  const std::string names = Argument(line, RemoveBuddyArgument);
  GatewayNotice(RemovingText + names + "\"");
  // A nick holds no blank: each removed buddy parts on a line of its own.
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t blank = names.find(' ', start);
    if (blank == std::string::npos) blank = names.size();
    if (blank > start) AnnounceBuddyPart(names.substr(start, blank - start));
    start = blank + 1;
  }
  toc::SendTocCommand(RemoveBuddyCommand + names);
}

void HandlePermit(const std::string& line) {
  const std::string names = Argument(line, PermitArgument);
  GatewayNotice(PermittingText + names);
  toc::SendTocCommand(AddPermitCommand + names);
}

void HandleDeny(const std::string& line) {
  const std::string names = Argument(line, DenyArgument);
  GatewayNotice(DenyingText + names);
  toc::SendTocCommand(AddDenyCommand + names);
}

}  // namespace irc
