#include "state/gateway_state.h"

#include <utility>

#include "state/strings.h"

namespace state {

std::vector<buddy_rec> BuddyTable;
std::int32_t BuddyLast = -1;

bool SignedOn = false;
std::string SignonName;
std::string RoastedPassword;
std::string ScreenName;
std::string AwayMessage;
std::string ServerBuddyList;
bool BuddyListLoaded = false;
bool TocPaused = false;
std::int32_t FlapSequence = 0;
std::string FlapBuffer;

namespace {

// The entries that really exist, even should BuddyLast and the array ever disagree.
std::int32_t LastIndex() {
  const auto size = static_cast<std::int64_t>(BuddyTable.size());
  return static_cast<std::int32_t>(BuddyLast < size ? BuddyLast : size - 1);
}

void ReleaseText(std::string& text) { std::string().swap(text); }

}  // namespace

std::int32_t FindBuddy(const std::string& name) {
  const std::int32_t last = LastIndex();
  for (std::int32_t i = 0; i <= last; ++i) {
    if (SameText(name, BuddyTable[static_cast<std::size_t>(i)].BuddyName)) return i;
  }
  return -1;
}

void DeleteBuddy(std::int32_t index) {
  const std::int32_t last = LastIndex();
  if (index < 0 || index > last) return;
  for (std::int32_t k = index; k < last; ++k) {
    BuddyTable[static_cast<std::size_t>(k)] = std::move(BuddyTable[static_cast<std::size_t>(k) + 1]);
  }
  BuddyLast = last - 1;
  BuddyTable.resize(static_cast<std::size_t>(BuddyLast + 1));
}

void DeleteAllBuddies() {
  std::vector<buddy_rec>().swap(BuddyTable);
  BuddyLast = -1;
}

std::int32_t AppendBuddyEntry(const std::string& name, const std::string& warning,
                              const std::string& signon, const std::string& idle,
                              const std::string& userClass, bool away) {
  BuddyLast = LastIndex() + 1;
  BuddyTable.resize(static_cast<std::size_t>(BuddyLast) + 1);
  buddy_rec& entry = BuddyTable[static_cast<std::size_t>(BuddyLast)];
  entry = buddy_rec{};
  entry.BuddyName = name;
  entry.WarningLevel = warning;
  entry.SignonTime = signon;
  entry.IdleTime = idle;
  entry.UserClass = userClass;
  entry.AwayFlag = away;
  return BuddyLast;
}

bool IsOnline(const buddy_rec& buddy) { return buddy.SignonTime != "0"; }

bool IsAwayClass(const std::string& userClass) { return userClass.size() == 3 && userClass[2] != ' '; }

std::string ConnectedName() { return ScreenName.empty() ? SignonName : ScreenName; }

void ReleaseGatewayState() {
  DeleteAllBuddies();
  SignedOn = false;
  ReleaseText(SignonName);
  ReleaseText(RoastedPassword);
  ReleaseText(ScreenName);
  ReleaseText(AwayMessage);
  ReleaseText(ServerBuddyList);
  BuddyListLoaded = false;
  TocPaused = false;
  FlapSequence = 0;
  ReleaseText(FlapBuffer);
}

}  // namespace state
