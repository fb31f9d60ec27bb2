#pragma once
// The buddy table's entries and the table itself, and the TOC protocol's
// roasting string.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace state {

struct buddy_rec {
  std::string BuddyName;     // as the server sent it; the key of FindBuddy
  std::string OnlineFlag;    // never filled
  std::string WarningLevel;
  std::string SignonTime;    // "0" means offline
  std::string IdleTime;      // minutes
  std::string UserClass;
  bool AwayFlag = false;     // the channel was last told this buddy is away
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
  // Removes the entry at index; the later ones move down. An index outside 0..BuddyLast does nothing.
  void DeleteBuddy(std::int32_t index);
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
  void RebuildIndex();

  // The normal name of each entry, in the table's order, and the first index of each normal name.
  std::vector<std::string> Keys;
  std::unordered_map<std::string, std::int32_t> FirstIndex;
};

// A buddy is online exactly when its sign-on time is not the text "0".
bool IsOnline(const buddy_rec& buddy);
// A user class means away when it has three characters and the third is not a blank.
bool IsAwayClass(const std::string& userClass);

}  // namespace state
