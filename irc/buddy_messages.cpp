// A PRIVMSG from the user to a buddy or to a chat room's channel, handed on
// as a message.

#include <cstdint>
#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t RestStart = 9;  // after "PRIVMSG "
constexpr char ChannelPrefix[] = "PRIVMSG #CONTACT_LIST ";
constexpr std::int64_t TargetTrail = 5;  // "-AIM" and the blank before the colon
constexpr char NoSuchNickText[] = " :No such nick/channel";
constexpr char ActionMark[] = "\001ACTION";
constexpr std::int64_t ActionWordLength = 6;  // "ACTION"
constexpr char MeCommand[] = "/me";

// A CTCP action becomes "/me" and the action's text, as the AIM side writes it.
std::string FromAction(std::string text) {
  if (state::StartsWithText(text, ActionMark)) {
    text = state::ReplaceAll(text, "\001", "");
    state::Delete(text, 1, ActionWordLength);
    text = MeCommand + text;
  }
  return text;
}

}  // namespace

void TIrcSession::HandleBuddyPrivmsg(const std::string& line) {
  // A channel text that is no gateway command is for nobody.
  if (state::StartsWithText(line, ChannelPrefix)) return;

  const std::string rest = state::Copy(line, RestStart, static_cast<std::int64_t>(line.size()));
  if (state::StartsWith(rest, "#")) {
    // A chat room's channel: its name up to the blank, the text after " :"
    // (or, without the colon, what follows the blank).
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return;
    const std::string channel = rest.substr(0, blank);
    const std::size_t textStart = rest.compare(blank, 2, " :") == 0 ? blank + 2 : blank + 1;
    HandleChannelPrivmsg(channel, FromAction(rest.substr(textStart)));
    return;
  }

  const std::size_t colon = state::Pos(":", rest);
  // A line that cannot be taken apart ends here, silently.
  if (colon == 0) return;
  const std::string nick = state::Copy(rest, 1, static_cast<std::int64_t>(colon) - 2);
  // Only a buddy's nick carries the suffix; cutting four characters off any
  // other nick ("carol") would send the message to someone else ("c").
  const std::size_t suffixLength = sizeof BuddySuffix - 1;
  if (nick.size() <= suffixLength || !state::SameText(nick.substr(nick.size() - suffixLength), BuddySuffix)) {
    SendNumeric(ErrNoSuchNick, nick + NoSuchNickText);
    return;
  }
  const std::string target = state::Copy(rest, 1, static_cast<std::int64_t>(colon) - 1 - TargetTrail);
  const std::string text =
      FromAction(state::Copy(rest, static_cast<std::int64_t>(colon) + 1, static_cast<std::int64_t>(rest.size())));
  if (Events != nullptr) Events->OnMessageToBuddy(target, text);
}

}  // namespace irc
