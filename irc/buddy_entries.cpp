// Buddy table entries as the TOC side reports them, and the away and back
// actions that keep the channel told of each buddy's away state, once per change.

#include <string>

#include "irc/contact_list.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"

namespace irc {

namespace {

constexpr char AwayAction[] = "\001ACTION is away.\001";
constexpr char BackAction[] = "\001ACTION is back.\001";

std::string ChannelAction(const std::string& name, const std::string& action) {
  return BuddyPrefix(name) + " PRIVMSG " + ChannelName + " :" + action;
}

}  // namespace

std::string AwayActionLine(const std::string& name) { return ChannelAction(name, AwayAction); }
std::string BackActionLine(const std::string& name) { return ChannelAction(name, BackAction); }

void AppendBuddy(const std::string& name, const std::string& warning, const std::string& signon,
                 const std::string& idle, const std::string& userClass) {
  const bool away = state::IsAwayClass(userClass);
  state::AppendBuddyEntry(name, warning, signon, idle, userClass, away);
  // For a buddy the server reports, this comes before the JOIN that follows.
  if (away) SendClientLine(AwayActionLine(name));
}

void UpdateBuddy(std::int32_t index, const std::string& name, const std::string& warning,
                 const std::string& signon, const std::string& idle, const std::string& userClass) {
  if (index < 0 || index >= static_cast<std::int32_t>(state::BuddyTable.size())) return;
  state::buddy_rec& buddy = state::BuddyTable[static_cast<std::size_t>(index)];
  buddy.BuddyName = name;
  buddy.WarningLevel = warning;
  buddy.SignonTime = signon;
  buddy.IdleTime = idle;
  buddy.UserClass = userClass;

  const bool away = state::IsAwayClass(userClass);
  if (away && !buddy.AwayFlag) {
    buddy.AwayFlag = true;
    SendClientLine(AwayActionLine(name));
  } else if (!away && buddy.AwayFlag) {
    buddy.AwayFlag = false;
    SendClientLine(BackActionLine(name));
  }
}

}  // namespace irc
