// The away and back actions that keep the channel told of each buddy's away state.

#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"

namespace irc {

namespace {

constexpr char AwayAction[] = "\001ACTION is away.\001";
constexpr char BackAction[] = "\001ACTION is back.\001";

std::string ChannelAction(const std::string& name, const std::string& action) {
  return BuddyPrefix(name) + " PRIVMSG " + ChannelName + " :" + action;
}

}  // namespace

void TIrcSession::SendAwayAction(const std::string& name) { SendClientLine(ChannelAction(name, AwayAction)); }

void TIrcSession::SendBackAction(const std::string& name) { SendClientLine(ChannelAction(name, BackAction)); }

}  // namespace irc
