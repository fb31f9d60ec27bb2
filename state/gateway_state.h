#pragma once
// The buddy table's entries and the table itself, and the TOC protocol's
// roasting string.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/hash_slots.h"
#include "state/short_text.h"

namespace state {

// Texts as the server sent them, each in 16 bytes while it is short (and
// these almost always are): a buddy table of 100,000 stays small.
struct buddy_rec {
  TShortText BuddyName;     // as the server sent it; the key of FindBuddy
  TShortText OnlineFlag;    // never filled
  TShortText WarningLevel;
  TShortText SignonTime;    // "0" means offline
  TShortText IdleTime;      // minutes
  TShortText UserClass;
  bool AwayFlag = false;    // the channel was last told this buddy is away
};

// The TOC protocol's password roasting string.
inline constexpr char RoastingString[] = "Tic/Toc";

// The buddy table: the buddies of one sign-on as the server reported them,
// with an index by normal screen name beside it, so a lookup takes constant
// time. Entries are added, renamed and removed only through the functions
// below, which keep the index right; their other fields may be written freely.
class TBuddyList {
 public:
  // Its length is always BuddyLast + 1.
  std::vector<buddy_rec> BuddyTable;
  std::int32_t BuddyLast = -1;

  // Index of the first entry that is the same user as name (SameScreenName:
  // blanks and ASCII case aside), or -1.
  std::int32_t FindBuddy(const std::string& name) const;
  // The indexes of every entry that is the same user as name, in the table's order.
  std::vector<std::int32_t> FindBuddies(const std::string& name) const;
  // Removes the entry at index; the later ones move down. An index outside 0..BuddyLast does nothing.
  void DeleteBuddy(std::int32_t index);
  // Removes the entries at indexes (in any order, repeats and indexes outside
  // the table ignored) in one pass; the others keep their order.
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
  // The entries that really exist, even should BuddyLast and the array ever disagree.
  std::int32_t LastIndex() const;
  // The index is rebuilt when the table was resized behind its back.
  void KeepIndexed();
  void RebuildIndex();
  void IndexEntry(std::int32_t index);
  void UnindexEntry(std::int32_t index);

  // Every entry under the hash of its normal name; the names themselves are
  // the table's. Indexed holds how many entries, from the first, it covers.
  THashSlots NameIndex;
  std::size_t Indexed = 0;
};

// A buddy is online exactly when its sign-on time is not the text "0".
bool IsOnline(const buddy_rec& buddy);
// A user class means away when it has three characters and the third is not a blank.
bool IsAwayClass(std::string_view userClass);

}  // namespace state
