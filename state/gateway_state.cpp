#include "state/gateway_state.h"

#include <algorithm>
#include <utility>

#include "state/screen_name.h"

namespace state {

namespace {

std::uint32_t NameHash(std::string_view name) { return THashSlots::HashOf(NormalizeScreenName(name)); }

}  // namespace

std::int32_t TBuddyList::LastIndex() const {
  const auto size = static_cast<std::int64_t>(BuddyTable.size());
  return static_cast<std::int32_t>(BuddyLast < size ? BuddyLast : size - 1);
}

void TBuddyList::IndexEntry(std::int32_t index) {
  NameIndex.Insert(NameHash(BuddyTable[static_cast<std::size_t>(index)].BuddyName),
                   static_cast<std::uint32_t>(index));
}

void TBuddyList::UnindexEntry(std::int32_t index) {
  NameIndex.Erase(NameHash(BuddyTable[static_cast<std::size_t>(index)].BuddyName), static_cast<std::uint32_t>(index));
}

void TBuddyList::RebuildIndex() {
  NameIndex.Clear();
  NameIndex.Reserve(BuddyTable.size());
  for (std::size_t i = 0; i < BuddyTable.size(); ++i) IndexEntry(static_cast<std::int32_t>(i));
  Indexed = BuddyTable.size();
}

void TBuddyList::KeepIndexed() {
  if (Indexed != BuddyTable.size()) RebuildIndex();
}

std::vector<std::int32_t> TBuddyList::FindBuddies(const std::string& name) const {
  std::vector<std::int32_t> found;
  if (Indexed != BuddyTable.size()) {
    // The table was resized behind the index's back: a walk finds what it holds.
    for (std::int32_t i = 0; i <= LastIndex(); ++i)
      if (SameScreenName(BuddyTable[static_cast<std::size_t>(i)].BuddyName, name)) found.push_back(i);
    return found;
  }
  const std::string normal = NormalizeScreenName(name);
  const std::int32_t last = LastIndex();
  NameIndex.Find(THashSlots::HashOf(normal), [&](std::uint32_t value) {
    const auto index = static_cast<std::int32_t>(value);
    if (index <= last && IsNormalFormOf(normal, BuddyTable[value].BuddyName)) found.push_back(index);
    return false;  // every entry of the name
  });
  std::sort(found.begin(), found.end());
  return found;
}

std::int32_t TBuddyList::FindBuddy(const std::string& name) const {
  const std::vector<std::int32_t> found = FindBuddies(name);
  return found.empty() ? -1 : found.front();
}

void TBuddyList::DeleteBuddies(std::vector<std::int32_t> indexes) {
  KeepIndexed();
  const std::int32_t last = LastIndex();
  std::erase_if(indexes, [last](std::int32_t index) { return index < 0 || index > last; });
  if (indexes.empty()) return;
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (const std::int32_t index : indexes) UnindexEntry(index);

  // One pass moves the kept entries down over the removed ones; each index
  // entry then moves down by the number of removed entries before it.
  auto gone = indexes.begin();
  std::size_t to = static_cast<std::size_t>(indexes.front());
  for (std::size_t from = to; from <= static_cast<std::size_t>(last); ++from) {
    if (gone != indexes.end() && static_cast<std::size_t>(*gone) == from) {
      ++gone;
      continue;
    }
    if (to != from) BuddyTable[to] = std::move(BuddyTable[from]);
    ++to;
  }
  BuddyLast = last - static_cast<std::int32_t>(indexes.size());
  const bool beyondLast = BuddyTable.size() != static_cast<std::size_t>(last) + 1;
  BuddyTable.resize(to);
  if (beyondLast) {
    RebuildIndex();  // entries past BuddyLast are gone with the resize
    return;
  }
  Indexed = BuddyTable.size();
  NameIndex.MoveValues([&indexes](std::uint32_t value) {
    const auto before = std::lower_bound(indexes.begin(), indexes.end(), static_cast<std::int32_t>(value));
    return value - static_cast<std::uint32_t>(before - indexes.begin());
  });
}

void TBuddyList::DeleteBuddy(std::int32_t index) { DeleteBuddies({index}); }

void TBuddyList::DeleteAllBuddies() {
  std::vector<buddy_rec>().swap(BuddyTable);
  BuddyLast = -1;
  NameIndex.Clear();
  Indexed = 0;
}

void TBuddyList::SetBuddyName(std::int32_t index, const std::string& name) {
  if (index < 0 || index > LastIndex()) return;
  KeepIndexed();
  buddy_rec& entry = BuddyTable[static_cast<std::size_t>(index)];
  // Another spelling of the same user keeps its place in the index.
  if (SameScreenName(entry.BuddyName, name)) {
    entry.BuddyName = name;
    return;
  }
  UnindexEntry(index);
  entry.BuddyName = name;
  IndexEntry(index);
}

std::int32_t TBuddyList::AppendBuddyEntry(const std::string& name, const std::string& warning,
                                          const std::string& signon, const std::string& idle,
                                          const std::string& userClass, bool away) {
  BuddyLast = LastIndex() + 1;
  // The array's length follows BuddyLast; what lay beyond it (if they ever disagreed) goes.
  if (BuddyTable.size() > static_cast<std::size_t>(BuddyLast)) {
    BuddyTable.resize(static_cast<std::size_t>(BuddyLast));
    Indexed = BuddyTable.size() + 1;  // rebuilt below
  }
  KeepIndexed();
  buddy_rec& entry = BuddyTable.emplace_back();
  entry.BuddyName = name;
  entry.WarningLevel = warning;
  entry.SignonTime = signon;
  entry.IdleTime = idle;
  entry.UserClass = userClass;
  entry.AwayFlag = away;
  IndexEntry(BuddyLast);
  ++Indexed;
  return BuddyLast;
}

bool IsOnline(const buddy_rec& buddy) { return buddy.SignonTime != "0"; }

bool IsAwayClass(std::string_view userClass) { return userClass.size() == 3 && userClass[2] != ' '; }

}  // namespace state
