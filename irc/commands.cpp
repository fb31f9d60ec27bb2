// HandleClientLine: which command a line from the IRC client is. The line is
// taken apart once; its command word, matched whole and in any case, picks
// the row of one table.

#include <string>
#include <string_view>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"

namespace irc {

namespace {

constexpr char UnknownCommandText[] = " :Unknown command";
constexpr char NeedMoreParamsText[] = " :Not enough parameters";
constexpr char NoNicknameText[] = ":No nickname given";

// The command word as an error names it: a line may be 64 KiB of one word.
constexpr std::size_t CommandEchoLimit = 32;

std::string EchoedCommand(const std::string& command) {
  if (command.size() <= CommandEchoLimit) return command;
  std::size_t end = CommandEchoLimit;
  // Not inside a UTF-8 character.
  while (end > 0 && (static_cast<unsigned char>(command[end]) & 0xC0) == 0x80) --end;
  return command.substr(0, end);
}

// Commands a client sends that need no answer here.
void Ignore(TIrcSession&, const TIrcMessage&) {}

struct TCommandRow {
  std::string_view Command;
  std::size_t Params;  // parameters it cannot do without
  void (*Handler)(TIrcSession& session, const TIrcMessage& message);
};

template <void (TIrcSession::*Method)(const TIrcMessage&)>
void Call(TIrcSession& session, const TIrcMessage& message) {
  (session.*Method)(message);
}

constexpr TCommandRow CommandTable[] = {
    {"AWAY", 0, Call<&TIrcSession::HandleAway>},
    {"CAP", 1, Call<&TIrcSession::HandleCap>},
    {"INVITE", 2, Call<&TIrcSession::HandleInvite>},
    {"ISON", 1, Call<&TIrcSession::HandleIson>},
    {"JOIN", 1, Call<&TIrcSession::HandleJoin>},
    {"LIST", 0, Call<&TIrcSession::HandleList>},
    {"MODE", 1, Call<&TIrcSession::HandleMode>},
    {"NAMES", 0, Call<&TIrcSession::HandleNames>},
    {"NICK", 1, Call<&TIrcSession::HandleNick>},
    // Nothing the gateway would hand on: a NOTICE is a client's automatic answer.
    {"NOTICE", 2, Ignore},
    {"PART", 1, Call<&TIrcSession::HandlePart>},
    // Looked at only before a client is admitted, and only with a ClientPassword.
    {"PASS", 1, Ignore},
    {"PING", 1, Call<&TIrcSession::HandlePing>},
    {"PONG", 0, Ignore},
    {"PRIVMSG", 2, Call<&TIrcSession::HandlePrivmsg>},
    {"QUIT", 0, Call<&TIrcSession::HandleQuit>},
    // A client that asked for message-tags may send tags alone, as typing notices.
    {"TAGMSG", 1, Ignore},
    {"TOPIC", 1, Call<&TIrcSession::HandleTopic>},
    // Registration is complete with the nick alone.
    {"USER", 4, Ignore},
    {"USERHOST", 1, Call<&TIrcSession::HandleUserhost>},
    {"WHO", 0, Call<&TIrcSession::HandleWho>},
    {"WHOIS", 1, Call<&TIrcSession::HandleWhois>},
    {"WHOWAS", 1, Call<&TIrcSession::HandleWhowas>},
};

}  // namespace

void TIrcSession::HandleClientLine(const std::string& line) {
  const TIrcMessage message = ParseIrcMessage(line);
  // A line of blanks (or of tags and a prefix alone) is no command.
  if (message.Command.empty()) return;
  if (!Admitted) {
    HandleUnadmittedLine(message);
    return;
  }
  for (const TCommandRow& row : CommandTable) {
    if (row.Command != message.Command) continue;
    if (message.Params.size() < row.Params) {
      if (row.Command == "NICK") {
        SendNumeric(ErrNoNicknameGiven, NoNicknameText);
      } else {
        SendNumeric(ErrNeedMoreParams, EchoedCommand(message.Command) + NeedMoreParamsText);
      }
      return;
    }
    row.Handler(*this, message);
    return;
  }
  SendNumeric(ErrUnknownCommand, EchoedCommand(message.Command) + UnknownCommandText);
}

}  // namespace irc
