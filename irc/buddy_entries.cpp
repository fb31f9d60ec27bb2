// The away and back actions, or AWAY lines, that keep the channel told of each buddy's away state.

#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"

namespace irc {

namespace {

constexpr char AwayAction[] = "\001ACTION is away.\001";
constexpr char BackAction[] = "\001ACTION is back.\001";
constexpr char AwayText[] = "Away";

std::string ChannelAction(const std::string& name, const std::string& action) {
  return BuddyPrefix(name) + " PRIVMSG " + ChannelName + " :" + action;
}

}  // namespace

// A client that asked for away-notify shows the state in its member list; the
// others, and the playback (whose next client may not have asked), get the action.
void TIrcSession::SendAwayAction(const std::string& name) {
  if (ClientConnected() && HasCapability(CapAwayNotify)) {
    SendClientLine(BuddyPrefix(name) + " AWAY :" + AwayText);
    return;
  }
  SendClientLine(ChannelAction(name, AwayAction));
}

void TIrcSession::SendBackAction(const std::string& name) {
  if (ClientConnected() && HasCapability(CapAwayNotify)) {
    SendClientLine(BuddyPrefix(name) + " AWAY");
    return;
  }
  SendClientLine(ChannelAction(name, BackAction));
}

}  // namespace irc
