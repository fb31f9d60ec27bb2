// The gateway commands typed into "#CONTACT_LIST": HELP, CONNECT, DISCONNECT,
// and the buddy list commands, whose names are handed on as they stand.

#include <string>

#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

// Where each command's argument starts: the one character after the command
// word, normally the blank, is dropped whatever it is.
constexpr std::int64_t ConnectArgument = 32;
constexpr std::int64_t AddBuddyArgument = 33;
constexpr std::int64_t RemoveBuddyArgument = 36;
constexpr std::int64_t PermitArgument = 31;
constexpr std::int64_t DenyArgument = 29;
constexpr std::int64_t WarnArgument = 29;

constexpr char AddingText[] = "Temporarily adding buddy: ";
constexpr char RemovingText[] = "Temporarily removing buddy: \"";
constexpr char PermittingText[] = "Permitting buddy: ";
constexpr char DenyingText[] = "Denying buddy: ";

constexpr const char* HelpLines[] = {
    "To hold a conversation double click on the name and open a query window.",
    "Other commands:",
    "    ADDBUDDY <buddy1> ... <buddyN> - add a buddy",
    "    REMOVEBUDDY <buddy1> ... <buddyN> - remove a buddy",
    "    PERMIT <buddy1> ... <buddyN> - add buddy to permit mode",
    "    DENY <buddy1> ... <buddyN> - add buddy to deny mode",
    "    WARN <buddy> [anon] - warn a user (anon: without your name)",
    "    SAVE - store the buddy list, permit and deny lists on the server",
    "    DISCONNECT - Disconnect from AIM",
    "    /JOIN #room_name - join an AIM chat room (_ for a blank), /PART it to leave",
};

std::string Argument(const std::string& line, std::int64_t from) {
  return state::Copy(line, from, static_cast<std::int64_t>(line.size()));
}

}  // namespace

void TIrcSession::ShowHelp(const std::string&) {
  for (const char* text : HelpLines) GatewayNotice(text);
}

void TIrcSession::HandleConnect(const std::string& line) {
  const std::string rest = Argument(line, ConnectArgument);
  const std::size_t blank = state::Pos(" ", rest);
  const std::string user = state::Copy(rest, 1, static_cast<std::int64_t>(blank) - 1);
  // The password may hold blanks; without a blank the whole rest is the password.
  const std::string password = state::Copy(rest, static_cast<std::int64_t>(blank) + 1, static_cast<std::int64_t>(rest.size()));
  if (Events != nullptr) Events->OnConnectCommand(user, password);
}

void TIrcSession::HandleDisconnect(const std::string&) {
  if (Events != nullptr) Events->OnDisconnectCommand();
}

void TIrcSession::HandleAddBuddy(const std::string& line) {
  const std::string names = Argument(line, AddBuddyArgument);
  // The echo names the buddies as they were sent.
  GatewayNotice(AddingText + (Events != nullptr ? Events->OnAddBuddies(names) : names));
}

void TIrcSession::HandleRemoveBuddy(const std::string& line) {
  const std::string names = Argument(line, RemoveBuddyArgument);
  // The owner parts those of them that were in the channel.
  GatewayNotice(RemovingText + (Events != nullptr ? Events->OnRemoveBuddies(names) : names) + "\"");
}

void TIrcSession::HandlePermit(const std::string& line) {
  const std::string names = Argument(line, PermitArgument);
  GatewayNotice(PermittingText + (Events != nullptr ? Events->OnPermit(names) : names));
}

void TIrcSession::HandleDeny(const std::string& line) {
  const std::string names = Argument(line, DenyArgument);
  GatewayNotice(DenyingText + (Events != nullptr ? Events->OnDeny(names) : names));
}

void TIrcSession::HandleWarn(const std::string& line) {
  if (Events != nullptr) Events->OnWarnCommand(Argument(line, WarnArgument));
}

void TIrcSession::HandleSave(const std::string&) {
  if (Events != nullptr) Events->OnSaveCommand();
}

}  // namespace irc
