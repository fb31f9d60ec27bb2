// HandleClientLine: which command a line from the IRC client is. One ordered
// table; the first row whose text equals the line's first n characters, in
// upper case, decides.

#include "irc/commands.h"

#include <string>
#include <string_view>

#include "irc/command_handlers.h"
#include "irc/irc_output.h"
#include "state/strings.h"

namespace irc {

namespace {

void Whois(const std::string& line, std::int32_t&) { HandleWhois(line); }
void Ison(const std::string& line, std::int32_t&) { HandleIson(line); }
void Ping(const std::string& line, std::int32_t&) { HandlePing(line); }
void Help(const std::string& line, std::int32_t&) { ShowHelp(line); }
void Disconnect(const std::string& line, std::int32_t&) { HandleDisconnect(line); }
void Nick(const std::string& line, std::int32_t&) { HandleNick(line); }
void Part(const std::string& line, std::int32_t&) { HandlePart(line); }
void Connect(const std::string& line, std::int32_t&) { HandleConnect(line); }
void AddBuddy(const std::string& line, std::int32_t&) { HandleAddBuddy(line); }
void RemoveBuddy(const std::string& line, std::int32_t&) { HandleRemoveBuddy(line); }
void Permit(const std::string& line, std::int32_t&) { HandlePermit(line); }
void Deny(const std::string& line, std::int32_t&) { HandleDeny(line); }
void Quit(const std::string& line, std::int32_t&) { HandleQuit(line); }
void Away(const std::string& line, std::int32_t&) { HandleAway(line); }
void Privmsg(const std::string& line, std::int32_t& pacingCount) { HandleBuddyPrivmsg(line, pacingCount); }
void Cap(const std::string& line, std::int32_t&) { HandleCap(line); }

bool Unregistered() { return ClientNick.empty(); }

struct TCommandRow {
  std::string_view Text;
  std::size_t Length;
  void (*Handler)(const std::string& line, std::int32_t& pacingCount);
  bool (*Applies)();  // a further condition of the row, or none
};

// The order is the protocol: WHOIS needs no blank, the channel's commands come
// before the PRIVMSG to a buddy, NICK counts only once, and CAP comes last so
// that nothing that matched before it changes.
constexpr TCommandRow CommandTable[] = {
    {"WHOIS", 5, Whois, nullptr},
    {"ISON ", 5, Ison, nullptr},
    {"PING ", 5, Ping, nullptr},
    {"PRIVMSG #CONTACT_LIST :HELP", 27, Help, nullptr},
    {"PRIVMSG #CONTACT_LIST :DISCONNECT", 33, Disconnect, nullptr},
    {"NICK ", 5, Nick, Unregistered},
    {"PART", 4, Part, nullptr},
    {"PRIVMSG #CONTACT_LIST :CONNECT", 30, Connect, nullptr},
    {"PRIVMSG #CONTACT_LIST :ADDBUDDY", 31, AddBuddy, nullptr},
    {"PRIVMSG #CONTACT_LIST :REMOVEBUDDY", 34, RemoveBuddy, nullptr},
    {"PRIVMSG #CONTACT_LIST :PERMIT", 29, Permit, nullptr},
    {"PRIVMSG #CONTACT_LIST :DENY", 27, Deny, nullptr},
    {"QUIT :", 6, Quit, nullptr},
    {"AWAY", 4, Away, nullptr},
    {"PRIVMSG ", 8, Privmsg, nullptr},
    {"CAP ", 4, Cap, nullptr},
};

constexpr bool LengthsMatch() {
  for (const TCommandRow& row : CommandTable) {
    if (row.Text.size() != row.Length) return false;
  }
  return true;
}
static_assert(LengthsMatch(), "every row's length is its text's");

}  // namespace

void HandleClientLine(const std::string& line, std::int32_t& pacingCount) {
  for (const TCommandRow& row : CommandTable) {
    if (row.Applies != nullptr && !row.Applies()) continue;
    if (state::UpperCase(state::Copy(line, 1, static_cast<std::int64_t>(row.Length))) != row.Text) continue;
    row.Handler(line, pacingCount);
    return;
  }
}

}  // namespace irc
