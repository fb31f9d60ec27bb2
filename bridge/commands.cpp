// The user's commands and questions from the IRC side, answered from the
// buddy table or handed to the TOC side.

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bridge/bridge.h"
#include "irc/irc_output.h"
#include "state/screen_name.h"
#include "state/strings.h"

namespace bridge {

namespace {

constexpr char ConnectingText[] = "Connecting to ";
constexpr char OnPortText[] = " on port ";
constexpr char NotSentText[] = ": Not sent: ";
constexpr char NotOnlineText[] = " is offline.";
constexpr char HexMarks[] = "$xX";  // what sets a hexadecimal number apart from a decimal one

std::string IdleSeconds(const std::string& idleMinutes) {
  // Minutes come in decimal: a hexadecimal form ("$A", "0x10") is no number
  // here, and like any other non-number means no idle time is known.
  const bool hexadecimal = idleMinutes.find_first_of(HexMarks) != std::string::npos;
  const auto minutes = hexadecimal ? std::nullopt : state::TryStrToInt(idleMinutes);
  return std::to_string(minutes ? static_cast<std::int64_t>(*minutes) * 60 : 0);
}

}  // namespace

void TBridge::OnConnectCommand(const std::string& user, const std::string& password) {
  ReconnectTopic.clear();
  if (!Toc.IsSignedOn()) {
    // The topic line alone: the status label and the tray are left as they are.
    Irc.SetChannelTopic(ClientText(ConnectingText + Toc.Host() + OnPortText + std::to_string(Toc.Port()) + "..."));
  }
  Toc.Connect(TocText(user), TocText(password));
}

void TBridge::OnDisconnectCommand() {
  Toc.SignOff();
  // The user ended the session: nothing of it comes back by itself.
  ReconnectTopic.clear();
  RoomsAtLoss.clear();
  RoomsToRejoin.clear();
}

std::string TBridge::OnAddBuddies(const std::string& names) {
  return ClientText(state::JoinNames(Toc.AddBuddies(state::SplitNames(TocText(names)))));
}

std::string TBridge::OnRemoveBuddies(const std::string& names) {
  const std::vector<std::string> sent = Toc.RemoveBuddies(state::SplitNames(TocText(names)));
  // Channel and table agree: an online buddy parts, and every removed one
  // leaves the table, so a re-add is told as a JOIN again.
  // The entries are found through the table's index and leave it in one
  // pass at the end, so the cost follows the names, not the table's size.
  std::vector<std::int32_t> removed;
  std::unordered_set<std::string> done;
  for (const std::string& name : sent) {
    if (!done.insert(state::NormalizeScreenName(name)).second) continue;
    for (const std::int32_t index : Buddies.FindBuddies(name)) {
      state::buddy_rec& buddy = Buddies.BuddyTable[static_cast<std::size_t>(index)];
      if (state::IsOnline(buddy)) Irc.AnnounceBuddyPart(BuddyNickOf(buddy));
      removed.push_back(index);
    }
  }
  Buddies.DeleteBuddies(std::move(removed));
  return ClientText(state::JoinNames(sent));
}

std::string TBridge::OnPermit(const std::string& names) {
  return ClientText(state::JoinNames(Toc.Permit(state::SplitNames(TocText(names)))));
}

std::string TBridge::OnDeny(const std::string& names) {
  return ClientText(state::JoinNames(Toc.Deny(state::SplitNames(TocText(names)))));
}

void TBridge::OnMessageToBuddy(const std::string& name, const std::string& text) {
  // name is the nick the client wrote to; a nick the gateway never gave is
  // taken as a screen name, in the client's charset.
  const std::optional<std::string> screenName = UserOfNick(name);
  const std::string target = screenName ? state::NormalizeScreenName(*screenName) : TocText(name);
  const std::int32_t index = Toc.IsSignedOn() ? Buddies.FindBuddy(target) : -1;
  const state::buddy_rec* buddy = index >= 0 ? &Buddies.BuddyTable[static_cast<std::size_t>(index)] : nullptr;
  if (buddy != nullptr && SignOnComplete && !state::IsOnline(*buddy)) {
    // Known offline: the server would drop it without a word.
    Irc.SendBuddyMessage(name, irc::GatewayNick + std::string(NotSentText) + ClientText(buddy->BuddyName) +
                                   NotOnlineText);
    return;
  }
  // Not in the table, or not yet told online while the sign-on completes: the server knows.
  if (Toc.IsSignedOn() && (buddy == nullptr || !state::IsOnline(*buddy))) {
    AskStatus(state::NormalizeScreenName(target), true);
  }
  Toc.SendIm(target, TocText(text));
}

void TBridge::OnAway(const std::string& text) { Toc.SetAway(TocText(text)); }

bool TBridge::IsSignedOn() const { return Toc.IsSignedOn(); }

std::optional<irc::TBuddyPresence> TBridge::OnlineBuddy(const std::string& name) const {
  // name is a nick: every buddy of the table holds one.
  const std::optional<std::string> screenName = UserOfNick(name);
  if (!screenName) return std::nullopt;
  const std::int32_t index = Buddies.FindBuddy(*screenName);
  if (index < 0 || index >= static_cast<std::int32_t>(Buddies.BuddyTable.size())) return std::nullopt;
  const state::buddy_rec& buddy = Buddies.BuddyTable[static_cast<std::size_t>(index)];
  if (!state::IsOnline(buddy)) return std::nullopt;
  irc::TBuddyPresence presence;
  // A blank first in the class marks an internet (non-AOL) user.
  presence.InternetUser = state::StartsWith(buddy.UserClass, " ");
  presence.Away = state::IsAwayClass(buddy.UserClass);
  presence.IdleSeconds = IdleSeconds(buddy.IdleTime);
  presence.SignonTime = buddy.SignonTime;
  return presence;
}

std::vector<irc::TChannelMember> TBridge::OnlineBuddies() const {
  std::vector<irc::TChannelMember> members;
  for (const state::buddy_rec& buddy : Buddies.BuddyTable) {
    if (!state::IsOnline(buddy)) continue;
    members.push_back({ClientText(Nicks.KnownNick(buddy.BuddyName, buddy.NickId)), state::IsAwayClass(buddy.UserClass)});
  }
  return members;
}

bool TBridge::KnownBuddy(const std::string& name) const {
  const std::optional<std::string> screenName = UserOfNick(name);
  return screenName && Buddies.FindBuddy(*screenName) >= 0;
}

}  // namespace bridge
