#pragma once
// The buddy table's entries and the table itself, and the TOC protocol's
// roasting string.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/buddy_table.h"
#include "state/hash_slots.h"

namespace state {

// The TOC protocol's password roasting string.
inline constexpr char RoastingString[] = "Tic/Toc";

// The buddy table: the buddies of one sign-on as the server reported them,
// with an index by normal screen name beside it, so a lookup takes constant
// time. Entries are added, renamed and removed only through the functions
// below, which keep the index right; their other fields may be written freely.
class TBuddyList {
 public:
  // Its size is always BuddyLast + 1.
  TBuddyTable BuddyTable;
  std::int32_t BuddyLast = -1;

  // Index of the first entry that is the same user as name (SameScreenName:
  // blanks and ASCII case aside), or -1.
  std::int32_t FindBuddy(const std::string& name) const;
  // The indexes of every entry that is the same user as name, in the table's order.
  std::vector<std::int32_t> FindBuddies(const std::string& name) const;
  // Removes the entry at index; the later ones move down. An index outside 0..BuddyLast does nothing.
  void DeleteBuddy(std::int32_t index);
  // Removes the entries at indexes (in any order, repeats and indexes outside
  // the table ignored); the others keep their order. The cost follows the
  // entries removed, not the table's size.
  void DeleteBuddies(std::vector<std::int32_t> indexes);
  // Empties the table as repeated DeleteBuddy(0) would, in linear time.
  void DeleteAllBuddies();
  // Appends an entry (OnlineFlag empty) and returns its index, the new BuddyLast.
  std::int32_t AppendBuddyEntry(const std::string& name, const std::string& warning,
                                const std::string& signon, const std::string& idle,
                                const std::string& userClass, bool away);
  // The entry at index takes name (an index outside the table does nothing).
  void SetBuddyName(std::int32_t index, const std::string& name);

 private:
  void IndexEntry(std::uint32_t id);
  void UnindexEntry(std::uint32_t id);
  // visit(index) for every entry that is the same user as name, in no order.
  void VisitEntriesOf(const std::string& name, const std::function<void(std::int32_t)>& visit) const;

  // The entries' ids under the hash of their normal names; the names
  // themselves are the table's.
  THashSlots NameIndex;
};

// A buddy is online exactly when its sign-on time is not the text "0".
bool IsOnline(const buddy_rec& buddy);
// A user class means away when it has three characters and the third is not a blank.
bool IsAwayClass(std::string_view userClass);

}  // namespace state
