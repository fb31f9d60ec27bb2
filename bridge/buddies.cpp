// The buddy table as the TOC side reports it, and what the channel is told of
// each change: JOIN, PART, away and back, each under the buddy's IRC nick.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/bridge.h"

namespace bridge {

std::string TBridge::AppendBuddy(const std::string& name, const std::string& warning, const std::string& signon,
                                 const std::string& idle, const std::string& userClass) {
  const bool away = state::IsAwayClass(userClass);
  Buddies.AppendBuddyEntry(name, warning, signon, idle, userClass, away);
  std::string nick = BuddyNickOf(Buddies.BuddyTable.back());
  // For a buddy the server reports, this comes before the JOIN that follows.
  if (away) Irc.SendAwayAction(nick);
  return nick;
}

void TBridge::UpdateBuddy(std::int32_t index, const std::string& name, const std::string& warning,
                          const std::string& signon, const std::string& idle, const std::string& userClass) {
  if (index < 0 || index >= static_cast<std::int32_t>(Buddies.BuddyTable.size())) return;
  Buddies.SetBuddyName(index, name);
  state::buddy_rec& buddy = Buddies.BuddyTable[static_cast<std::size_t>(index)];
  buddy.WarningLevel = warning;
  buddy.SignonTime = signon;
  buddy.IdleTime = idle;
  buddy.UserClass = userClass;

  const bool away = state::IsAwayClass(userClass);
  if (away && !buddy.AwayFlag) {
    buddy.AwayFlag = true;
    Irc.SendAwayAction(BuddyNickOf(buddy));
  } else if (!away && buddy.AwayFlag) {
    buddy.AwayFlag = false;
    Irc.SendBackAction(BuddyNickOf(buddy));
  }
}

namespace {

constexpr char BuddyLimitText[] = "NOTE: The buddy list is full (";
constexpr char BuddyLimitEnd[] = " buddies); further buddies from the server are not shown until the next sign-on.";

}  // namespace

bool TBridge::RoomForBuddy() {
  if (Buddies.BuddyTable.size() < BuddyLimit) return true;
  if (!BuddyLimitTold) Irc.GatewayNotice(BuddyLimitText + std::to_string(BuddyLimit) + BuddyLimitEnd);
  BuddyLimitTold = true;
  return false;
}

void TBridge::OnServerBuddy(const std::string& name) {
  if (RoomForBuddy()) AppendBuddy(name, "0", "0", "0", "");
}

void TBridge::OnBuddyUpdate(const toc::TBuddyUpdate& update) {
  if (!AnswerUpdate(update)) return;
  const std::int32_t index = Buddies.FindBuddy(update.Name);
  if (index < 0) {
    if (!RoomForBuddy()) return;
    // A buddy the table does not know joins, whatever its online flag says.
    // The nick AppendBuddy took: nothing between the two gives nicks.
    Irc.AnnounceBuddyJoin(
        AppendBuddy(update.Name, update.Warning, update.SignonTime, update.IdleTime, update.UserClass));
    return;
  }

  // The JOIN or PART goes out before the entry is overwritten; the away or
  // back action of UpdateBuddy comes after it.
  state::buddy_rec& buddy = Buddies.BuddyTable[static_cast<std::size_t>(index)];
  const bool wasOnline = state::IsOnline(buddy);
  if (update.Online == "T" && !wasOnline) {
    Irc.AnnounceBuddyJoin(BuddyNickOf(buddy, update.Name));
  } else if (update.Online == "F" && wasOnline) {
    Irc.AnnounceBuddyPart(BuddyNickOf(buddy, update.Name));
  }
  UpdateBuddy(index, update.Name, update.Warning, update.SignonTime, update.IdleTime, update.UserClass);
}

void TBridge::OnSignedOff() {
  // The rooms of a session that ends, in case it is signed on again by itself.
  if (!Chats.Rooms.empty()) {
    RoomsAtLoss.clear();
    for (const TChatRoom& room : Chats.Rooms) {
      if (!room.Leaving) RoomsAtLoss.push_back(room.Channel);
    }
  }
  SignOnComplete = false;
  StatusQuestions.clear();
  WarnedNames.clear();
  // Each record keeps its nick's entry: 100,000 PARTs look nothing up.
  for (state::buddy_rec& buddy : Buddies.BuddyTable)
    if (state::IsOnline(buddy)) Irc.AnnounceBuddyPart(BuddyNickOf(buddy));
  Buddies.DeleteAllBuddies();
  BuddyLimitTold = false;
  PartChatChannels();
  // With the buddies gone their nicks are free again; the next sign-on gives them afresh.
  Nicks.Clear();
}

std::string TBridge::NickFor(const std::string& screenName) { return ClientText(Nicks.NickFor(screenName, false)); }

std::string TBridge::ScreenNameFor(const std::string& nick) const {
  const std::optional<std::string> screenName = UserOfNick(nick);
  return screenName ? *screenName : TocText(nick);
}

}  // namespace bridge
