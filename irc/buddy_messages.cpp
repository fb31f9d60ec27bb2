// A PRIVMSG from the user: a gateway command in "#CONTACT_LIST", a message to
// a chat room's channel, or one to a buddy, handed on as a message.

#include <cstdint>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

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

void TIrcSession::HandlePrivmsg(const TIrcMessage& message) {
  // The text is what follows the targets: one word sent without a colon
  // (or several) is the text as well.
  const std::string text = message.Rest(1);
  const std::vector<std::string> targets = CommaList(message.Params[0]);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string& target = targets[i];
    if (i == TargetLimit) {
      SendNumeric(ErrTooManyTargets, target + TooManyTargetsText);
      return;
    }
    if (state::SameText(target, ChannelName)) {
      HandleGatewayCommand(text);
    } else if (state::StartsWith(target, "#")) {
      HandleChannelPrivmsg(target, FromAction(text));
    } else {
      HandleBuddyPrivmsg(target, FromAction(text));
    }
  }
}

void TIrcSession::HandleBuddyPrivmsg(const std::string& nick, const std::string& text) {
  // Only a buddy's nick carries the suffix; cutting four characters off any
  // other nick ("carol") would send the message to someone else ("c").
  if (!HasBuddySuffix(nick)) {
    SendNumeric(ErrNoSuchNick, nick + NoSuchNickText);
    return;
  }
  if (Events != nullptr) Events->OnMessageToBuddy(BuddyName(nick), text);
}

}  // namespace irc
