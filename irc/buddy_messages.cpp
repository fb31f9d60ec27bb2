// A PRIVMSG from the user to a buddy, handed on as a message for the buddy.

#include <cstdint>
#include <string>

#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t RestStart = 9;  // after "PRIVMSG "
constexpr char ChannelPrefix[] = "PRIVMSG #CONTACT_LIST ";
constexpr std::int64_t TargetTrail = 5;  // "-AIM" and the blank before the colon
constexpr char ActionMark[] = "\001ACTION";
constexpr std::int64_t ActionWordLength = 6;  // "ACTION"
constexpr char MeCommand[] = "/me";

}  // namespace

void TIrcSession::HandleBuddyPrivmsg(const std::string& line) {
  // A channel text that is no gateway command is for nobody.
  if (state::StartsWithText(line, ChannelPrefix)) return;

  const std::string rest = state::Copy(line, RestStart, static_cast<std::int64_t>(line.size()));
  const std::size_t colon = state::Pos(":", rest);
  // A line that cannot be taken apart ends here, silently.
  if (colon == 0) return;
  const std::string target = state::Copy(rest, 1, static_cast<std::int64_t>(colon) - 1 - TargetTrail);
  if (target.empty()) return;
  std::string text = state::Copy(rest, static_cast<std::int64_t>(colon) + 1, static_cast<std::int64_t>(rest.size()));

  if (state::StartsWithText(text, ActionMark)) {
    text = state::ReplaceAll(text, "\001", "");
    state::Delete(text, 1, ActionWordLength);
    text = MeCommand + text;
  }
  if (Events != nullptr) Events->OnMessageToBuddy(target, text);
}

}  // namespace irc
