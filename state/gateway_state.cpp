#include "state/gateway_state.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "state/screen_name.h"

namespace state {

namespace {

std::uint32_t NameHash(std::string_view name) { return THashSlots::HashOf(NormalizeScreenName(name)); }

}  // namespace

void TBuddyList::IndexEntry(std::uint32_t id) { NameIndex.Insert(NameHash(BuddyTable.ById(id).BuddyName), id); }

void TBuddyList::UnindexEntry(std::uint32_t id) { NameIndex.Erase(NameHash(BuddyTable.ById(id).BuddyName), id); }

void TBuddyList::VisitEntriesOf(const std::string& name, const std::function<void(std::int32_t)>& visit) const {
  const std::string normal = NormalizeScreenName(name);
  NameIndex.Find(THashSlots::HashOf(normal), [&](std::uint32_t id) {
    if (IsNormalFormOf(normal, BuddyTable.ById(id).BuddyName)) visit(static_cast<std::int32_t>(BuddyTable.IndexOf(id)));
    return false;  // every entry of the name
  });
}

std::vector<std::int32_t> TBuddyList::FindBuddies(const std::string& name) const {
  std::vector<std::int32_t> found;
  VisitEntriesOf(name, [&](std::int32_t index) { found.push_back(index); });
  std::sort(found.begin(), found.end());
  return found;
}

std::int32_t TBuddyList::FindBuddy(const std::string& name) const {
  // The first in the table's order, without a list of them all: a message to
  // a buddy looks its name up on the way. The slots hold no order.
  std::int32_t first = -1;
  VisitEntriesOf(name, [&](std::int32_t index) {
    if (first < 0 || index < first) first = index;
  });
  return first;
}

void TBuddyList::DeleteBuddies(std::vector<std::int32_t> indexes) {
  const auto size = static_cast<std::int32_t>(BuddyTable.size());
  std::erase_if(indexes, [size](std::int32_t index) { return index < 0 || index >= size; });
  if (indexes.empty()) return;
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (const std::int32_t index : indexes) UnindexEntry(BuddyTable.IdAt(static_cast<std::size_t>(index)));
  BuddyTable.Remove(indexes);
  BuddyLast = static_cast<std::int32_t>(BuddyTable.size()) - 1;
}

void TBuddyList::DeleteBuddy(std::int32_t index) { DeleteBuddies({index}); }

void TBuddyList::DeleteAllBuddies() {
  BuddyTable.Clear();
  BuddyLast = -1;
  NameIndex.Clear();
}

void TBuddyList::SetBuddyName(std::int32_t index, const std::string& name) {
  if (index < 0 || static_cast<std::size_t>(index) >= BuddyTable.size()) return;
  buddy_rec& entry = BuddyTable[static_cast<std::size_t>(index)];
  // Another spelling of the same user keeps its place in the index.
  if (SameScreenName(entry.BuddyName, name)) {
    entry.BuddyName = name;
    return;
  }
  const std::uint32_t id = BuddyTable.IdAt(static_cast<std::size_t>(index));
  UnindexEntry(id);
  entry.BuddyName = name;
  IndexEntry(id);
}

std::int32_t TBuddyList::AppendBuddyEntry(const std::string& name, const std::string& warning,
                                          const std::string& signon, const std::string& idle,
                                          const std::string& userClass, bool away) {
  const std::uint32_t id = BuddyTable.Append();
  buddy_rec& entry = BuddyTable.back();
  entry.BuddyName = name;
  entry.WarningLevel = warning;
  entry.SignonTime = signon;
  entry.IdleTime = idle;
  entry.UserClass = userClass;
  entry.AwayFlag = away;
  IndexEntry(id);
  BuddyLast = static_cast<std::int32_t>(BuddyTable.size()) - 1;
  return BuddyLast;
}

bool IsOnline(const buddy_rec& buddy) { return buddy.SignonTime != "0"; }

bool IsAwayClass(std::string_view userClass) { return userClass.size() == 3 && userClass[2] != ' '; }

}  // namespace state
