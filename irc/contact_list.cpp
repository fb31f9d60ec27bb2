// Joining "#CONTACT_LIST": the user, the names, the welcome, the status as the
// topic, every online buddy, and what waited in the playback buffer. A PART of
// the channel is answered by a new join.

#include "irc/contact_list.h"

#include <string>

#include "gateway/shell.h"
#include "irc/command_handlers.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char WelcomeText[] = "Welcome to your \"Contact list\".";
constexpr char BuddiesText[] =
    "Your buddies will \"join\" this channel when they log into AIM and will \"part\" when they sign off.";
constexpr char ConnectedTopic[] = "Connected to AIM as ";
constexpr char NotConnectedTopic[] = "Not connected to AIM";
constexpr char ConnectHint[] = "Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.";
constexpr char HelpHint[] = "Type \"HELP\" for a listing of commands.";
constexpr std::uint32_t RejoinWait = 250;

std::string UserPrefix() { return ":" + ClientNick + "!user@localhost"; }

}  // namespace

void JoinContactList() {
  const std::string channel = ChannelName;
  SendClientLine(UserPrefix() + " JOIN " + channel);
  SendNumeric("353", "@ " + channel + " :@" + ClientNick + " @" + GatewayNick);
  SendNumeric("366", channel + " :End");
  SendNumeric("368", channel + " :End");
  SendNumeric("315", channel + " :End");
  GatewayNotice(WelcomeText);
  GatewayNotice(BuddiesText);
  if (state::SignedOn) {
    SetChannelTopic(ConnectedTopic + state::ConnectedName());
  } else {
    SetChannelTopic(NotConnectedTopic);
    GatewayNotice(ConnectHint);
  }
  GatewayNotice(HelpHint);
  // Nothing here dispatches messages, so the table stays as it is meanwhile.
  for (const state::buddy_rec& buddy : state::BuddyTable) {
    if (!state::IsOnline(buddy)) continue;
    AnnounceBuddyJoin(buddy.BuddyName);
    if (state::IsAwayClass(buddy.UserClass)) SendClientLine(AwayActionLine(buddy.BuddyName));
  }
  ReplayPlayback();
}

void HandlePart(const std::string& line) {
  if (state::Pos(ChannelName, state::UpperCase(line)) == 0) return;
  // The user cannot leave: the part is confirmed, and a moment later the join follows.
  SendClientLine(UserPrefix() + " PART " + ChannelName);
  gateway::WaitWithMessages(RejoinWait);
  JoinContactList();
}

}  // namespace irc
