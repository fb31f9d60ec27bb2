// HandleClientLine: which command a line from the IRC client is. One ordered
// table; the first row whose text equals the line's first n characters, in
// upper case, decides.

#include <string>
#include <string_view>

#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

void Whois(TIrcSession& session, const std::string& line) { session.HandleWhois(line); }
void Ison(TIrcSession& session, const std::string& line) { session.HandleIson(line); }
void Ping(TIrcSession& session, const std::string& line) { session.HandlePing(line); }
void Help(TIrcSession& session, const std::string& line) { session.ShowHelp(line); }
void Disconnect(TIrcSession& session, const std::string& line) { session.HandleDisconnect(line); }
void Nick(TIrcSession& session, const std::string& line) { session.HandleNick(line); }
void Part(TIrcSession& session, const std::string& line) { session.HandlePart(line); }
void Connect(TIrcSession& session, const std::string& line) { session.HandleConnect(line); }
void AddBuddy(TIrcSession& session, const std::string& line) { session.HandleAddBuddy(line); }
void RemoveBuddy(TIrcSession& session, const std::string& line) { session.HandleRemoveBuddy(line); }
void Permit(TIrcSession& session, const std::string& line) { session.HandlePermit(line); }
void Deny(TIrcSession& session, const std::string& line) { session.HandleDeny(line); }
void Warn(TIrcSession& session, const std::string& line) { session.HandleWarn(line); }
void Save(TIrcSession& session, const std::string& line) { session.HandleSave(line); }
void Quit(TIrcSession& session, const std::string& line) { session.HandleQuit(line); }
void Away(TIrcSession& session, const std::string& line) { session.HandleAway(line); }
void Privmsg(TIrcSession& session, const std::string& line) { session.HandleBuddyPrivmsg(line); }
void Join(TIrcSession& session, const std::string& line) { session.HandleJoin(line); }
void Invite(TIrcSession& session, const std::string& line) { session.HandleInvite(line); }
void Names(TIrcSession& session, const std::string& line) { session.HandleNames(line); }
void Who(TIrcSession& session, const std::string& line) { session.HandleWho(line); }
void Topic(TIrcSession& session, const std::string& line) { session.HandleTopic(line); }
void Cap(TIrcSession& session, const std::string& line) { session.HandleCap(line); }

bool Unregistered(const TIrcSession& session) { return session.ClientNick.empty(); }

struct TCommandRow {
  std::string_view Text;
  std::size_t Length;
  void (*Handler)(TIrcSession& session, const std::string& line);
  bool (*Applies)(const TIrcSession& session);  // a further condition of the row, or none
};

// The order is the protocol: WHOIS needs no blank, the channel's commands come
// before the PRIVMSG to a buddy, NICK counts only once, and the rows after
// PRIVMSG (the chat rooms' commands, CAP) come last so that nothing that
// matched before them changes.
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
    {"PRIVMSG #CONTACT_LIST :WARN", 27, Warn, nullptr},
    {"PRIVMSG #CONTACT_LIST :SAVE", 27, Save, nullptr},
    {"QUIT :", 6, Quit, nullptr},
    {"AWAY", 4, Away, nullptr},
    {"PRIVMSG ", 8, Privmsg, nullptr},
    {"JOIN ", 5, Join, nullptr},
    {"INVITE ", 7, Invite, nullptr},
    {"NAMES ", 6, Names, nullptr},
    {"WHO ", 4, Who, nullptr},
    {"TOPIC ", 6, Topic, nullptr},
    {"CAP ", 4, Cap, nullptr},
};

constexpr bool LengthsMatch() {
  for (const TCommandRow& row : CommandTable) {
    if (row.Text.size() != row.Length) return false;
  }
  return true;
}
static_assert(LengthsMatch(), "every row's length is its text's");

// A row matches the line's start in upper case; with no lower-case letter in
// any row, that is the same as comparing with ASCII case ignored, in place.
constexpr bool RowsUpperCase() {
  for (const TCommandRow& row : CommandTable) {
    for (const char c : row.Text) {
      if (state::UpperChar(c) != c) return false;
    }
  }
  return true;
}
static_assert(RowsUpperCase(), "every row's text is in upper case");

std::string WithoutTags(const std::string& line) {
  if (line.empty() || line.front() != '@') return line;
  const std::size_t start = line.find_first_not_of(' ', line.find(' '));
  return start == std::string::npos ? std::string() : line.substr(start);
}

}  // namespace

void TIrcSession::HandleClientLine(const std::string& taggedLine) {
  // Message tags, which a client that asked for message-tags may send, say nothing here.
  const std::string line = WithoutTags(taggedLine);
  if (!Admitted) {
    HandleUnadmittedLine(line);
    return;
  }
  for (const TCommandRow& row : CommandTable) {
    if (row.Applies != nullptr && !row.Applies(*this)) continue;
    if (!state::StartsWithText(line, row.Text)) continue;
    row.Handler(*this, line);
    return;
  }
}

}  // namespace irc
