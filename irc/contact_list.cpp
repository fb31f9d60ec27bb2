// Joining "#CONTACT_LIST": the user, the names and the welcome; the rest of
// what the channel shows is the owner's. A PART of the channel is answered by
// a new join.

#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char WelcomeText[] = "Welcome to your \"Contact list\".";
constexpr char BuddiesText[] =
    "Your buddies will \"join\" this channel when they log into AIM and will \"part\" when they sign off.";

}  // namespace

bool TIrcSession::IsContactListPart(const std::string& line) {
  return state::StartsWithText(line, "PART") && state::Pos(ChannelName, state::UpperCase(line)) != 0;
}

std::string TIrcSession::UserPrefix() const { return ":" + ClientNick + "!user@localhost"; }

void TIrcSession::JoinContactList() {
  const std::string channel = ChannelName;
  SendClientLine(UserPrefix() + " JOIN " + channel);
  SendNumeric(RplNamReply, "@ " + channel + " :@" + ClientNick + " @" + GatewayNick);
  SendNumeric(RplEndOfNames, channel + " :End");
  GatewayNotice(WelcomeText);
  GatewayNotice(BuddiesText);
  if (Events != nullptr) Events->OnChannelJoined();
}

void TIrcSession::HandlePart(const TIrcMessage& message) {
  bool contactList = false;
  for (const std::string& channel : CommaList(message.Params[0])) {
    if (IsContactList(channel)) {
      contactList = true;
    } else {
      HandleChatPart(channel);
    }
  }
  if (!contactList) return;
  // The user cannot leave: the part is confirmed, and a moment later the join
  // follows (RejoinTick); the client's next lines wait for it.
  SendClientLine(UserPrefix() + " PART " + ChannelName);
  StartRejoin();
}

}  // namespace irc
