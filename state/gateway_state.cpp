#include "state/gateway_state.h"

#include <utility>

#include "state/strings.h"

namespace state {

std::int32_t TBuddyList::LastIndex() const {
  const auto size = static_cast<std::int64_t>(BuddyTable.size());
  return static_cast<std::int32_t>(BuddyLast < size ? BuddyLast : size - 1);
}

std::int32_t TBuddyList::FindBuddy(const std::string& name) const {
  const std::int32_t last = LastIndex();
  for (std::int32_t i = 0; i <= last; ++i) {
    if (SameText(name, BuddyTable[static_cast<std::size_t>(i)].BuddyName)) return i;
  }
  return -1;
}

void TBuddyList::DeleteBuddy(std::int32_t index) {
  const std::int32_t last = LastIndex();
  if (index < 0 || index > last) return;
  for (std::int32_t k = index; k < last; ++k) {
    BuddyTable[static_cast<std::size_t>(k)] = std::move(BuddyTable[static_cast<std::size_t>(k) + 1]);
  }
  BuddyLast = last - 1;
  BuddyTable.resize(static_cast<std::size_t>(BuddyLast + 1));
}

void TBuddyList::DeleteAllBuddies() {
  std::vector<buddy_rec>().swap(BuddyTable);
  BuddyLast = -1;
}

std::int32_t TBuddyList::AppendBuddyEntry(const std::string& name, const std::string& warning,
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

}  // namespace state
