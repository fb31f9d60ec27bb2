// The gateway commands typed into "#CONTACT_LIST": HELP, CONNECT, DISCONNECT,
// and the buddy list commands, whose names are handed on as they stand. The
// command word is matched whole, in any case.

#include <string>
#include <string_view>

#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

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

struct TGatewayCommand {
  std::string_view Word;
  void (TIrcSession::*Handler)(const std::string& argument);
};

constexpr TGatewayCommand GatewayCommands[] = {
    {"HELP", &TIrcSession::ShowHelp},
    {"DISCONNECT", &TIrcSession::HandleDisconnect},
    {"CONNECT", &TIrcSession::HandleConnect},
    {"ADDBUDDY", &TIrcSession::HandleAddBuddy},
    {"REMOVEBUDDY", &TIrcSession::HandleRemoveBuddy},
    {"PERMIT", &TIrcSession::HandlePermit},
    {"DENY", &TIrcSession::HandleDeny},
    {"WARN", &TIrcSession::HandleWarn},
    {"SAVE", &TIrcSession::HandleSave},
};

}  // namespace

void TIrcSession::HandleGatewayCommand(const std::string& text) {
  // The first word, up to a blank; a text that is no command is for nobody.
  const std::size_t blank = text.find(' ');
  const std::string_view word = std::string_view(text).substr(0, blank);
  for (const TGatewayCommand& command : GatewayCommands) {
    if (!state::SameText(word, command.Word)) continue;
    // The argument starts after the word and the one blank after it; the
    // rest goes on unchanged, blanks included.
    const std::string argument = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    (this->*command.Handler)(argument);
    return;
  }
}

void TIrcSession::ShowHelp(const std::string&) {
  for (const char* text : HelpLines) GatewayNotice(text);
}

void TIrcSession::HandleConnect(const std::string& rest) {
  const std::size_t blank = state::Pos(" ", rest);
  const std::string user = state::Copy(rest, 1, static_cast<std::int64_t>(blank) - 1);
  // The password may hold blanks; without a blank the whole rest is the password.
  const std::string password = state::Copy(rest, static_cast<std::int64_t>(blank) + 1, static_cast<std::int64_t>(rest.size()));
  if (Events != nullptr) Events->OnConnectCommand(user, password);
}

void TIrcSession::HandleDisconnect(const std::string&) {
  if (Events != nullptr) Events->OnDisconnectCommand();
}

void TIrcSession::HandleAddBuddy(const std::string& names) {
  // The echo names the buddies as they were sent.
  GatewayNotice(AddingText + (Events != nullptr ? Events->OnAddBuddies(names) : names));
}

void TIrcSession::HandleRemoveBuddy(const std::string& names) {
  // The owner parts those of them that were in the channel.
  GatewayNotice(RemovingText + (Events != nullptr ? Events->OnRemoveBuddies(names) : names) + "\"");
}

void TIrcSession::HandlePermit(const std::string& names) {
  GatewayNotice(PermittingText + (Events != nullptr ? Events->OnPermit(names) : names));
}

void TIrcSession::HandleDeny(const std::string& names) {
  GatewayNotice(DenyingText + (Events != nullptr ? Events->OnDeny(names) : names));
}

void TIrcSession::HandleWarn(const std::string& argument) {
  if (Events != nullptr) Events->OnWarnCommand(argument);
}

void TIrcSession::HandleSave(const std::string&) {
  if (Events != nullptr) Events->OnSaveCommand();
}

}  // namespace irc
