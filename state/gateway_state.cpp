#include "state/gateway_state.h"

#include <utility>

#include "state/screen_name.h"

namespace state {

std::int32_t TBuddyList::LastIndex() const {
  const auto size = static_cast<std::int64_t>(BuddyTable.size());
  return static_cast<std::int32_t>(BuddyLast < size ? BuddyLast : size - 1);
}

std::int32_t TBuddyList::FindBuddy(const std::string& name) const {
  const auto found = FirstIndex.find(NormalizeScreenName(name));
  if (found == FirstIndex.end() || found->second > LastIndex()) return -1;
  return found->second;
}

void TBuddyList::RebuildIndex() {
  const std::int32_t last = LastIndex();
  Keys.clear();
  FirstIndex.clear();
  for (std::int32_t i = 0; i <= last; ++i) {
    Keys.push_back(NormalizeScreenName(BuddyTable[static_cast<std::size_t>(i)].BuddyName));
    FirstIndex.emplace(Keys.back(), i);
  }
}

void TBuddyList::DeleteBuddy(std::int32_t index) {
  const std::int32_t last = LastIndex();
  if (index < 0 || index > last) return;
  for (std::int32_t k = index; k < last; ++k) {
    BuddyTable[static_cast<std::size_t>(k)] = std::move(BuddyTable[static_cast<std::size_t>(k) + 1]);
  }
  BuddyLast = last - 1;
  BuddyTable.resize(static_cast<std::size_t>(BuddyLast + 1));

  if (Keys.size() != static_cast<std::size_t>(last) + 1) {
    RebuildIndex();
    return;
  }
  // The later entries each move down by one; the index follows them without
  // hashing a name again.
  const std::string key = std::move(Keys[static_cast<std::size_t>(index)]);
  Keys.erase(Keys.begin() + index);
  for (auto& entry : FirstIndex) {
    if (entry.second > index) --entry.second;
  }
  const auto deleted = FirstIndex.find(key);
  if (deleted == FirstIndex.end() || deleted->second != index) return;
  // It was the first of its name: a later entry of the same name takes its place.
  for (std::size_t k = static_cast<std::size_t>(index); k < Keys.size(); ++k) {
    if (Keys[k] == key) {
      deleted->second = static_cast<std::int32_t>(k);
      return;
    }
  }
  FirstIndex.erase(deleted);
}

void TBuddyList::DeleteAllBuddies() {
  std::vector<buddy_rec>().swap(BuddyTable);
  BuddyLast = -1;
  std::vector<std::string>().swap(Keys);
  std::unordered_map<std::string, std::int32_t>().swap(FirstIndex);
}

void TBuddyList::SetBuddyName(std::int32_t index, const std::string& name) {
  if (index < 0 || index > LastIndex()) return;
  BuddyTable[static_cast<std::size_t>(index)].BuddyName = name;
  // Another spelling of the same user keeps its place in the index.
  const auto at = static_cast<std::size_t>(index);
  if (at < Keys.size() && Keys[at] == NormalizeScreenName(name)) return;
  RebuildIndex();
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
  if (Keys.size() == static_cast<std::size_t>(BuddyLast)) {
    Keys.push_back(NormalizeScreenName(name));
    FirstIndex.emplace(Keys.back(), BuddyLast);  // an earlier entry of the name keeps its place
  } else {
    RebuildIndex();  // the table was resized behind the index's back
  }
  return BuddyLast;
}

bool IsOnline(const buddy_rec& buddy) { return buddy.SignonTime != "0"; }

bool IsAwayClass(const std::string& userClass) { return userClass.size() == 3 && userClass[2] != ' '; }

}  // namespace state
