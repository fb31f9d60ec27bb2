#pragma once
// TBuddyNicks: which IRC nick stands for which screen name. Each user (one
// normal screen name) keeps the nick it was first given, spelt as the name is
// spelt at the moment, until the sign-off; names whose nicks IRC would take
// for one (John.Doe and John_Doe, a[ and a{) stay apart by a number after the
// later one's nick. The buddy table's users are kept until the sign-off; the
// others (those who wrote, those a message was for) only as the latest
// CorrespondentLimit of them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/chunked_array.h"
#include "state/hash_slots.h"
#include "state/short_text.h"

namespace bridge {

class TBuddyNicks {
 public:
  static constexpr std::size_t CorrespondentLimit = 4096;
  // An id that no user's entry has.
  static constexpr std::uint32_t NoEntry = state::THashSlots::None;

  // The nick (without "-AIM") of the user screenName names, taking one for a
  // user not yet known; a buddy is kept until Clear.
  std::string NickFor(const std::string& screenName, bool buddy);
  // The same for a buddy of the table, whose record keeps entry, the id of
  // its user's entry here: used at once while it is that user's (a sign-off
  // parts 100,000 buddies without a lookup), found by name and set otherwise.
  std::string BuddyNick(std::string_view screenName, std::uint32_t& entry);
  // The nick of a user already known, taking none; empty when there is none.
  // entry, when it is the user's, spares the lookup.
  std::string KnownNick(const std::string& screenName, std::uint32_t entry = NoEntry) const;
  // The screen name, as first given, of the user that holds nick; none when none does.
  std::optional<std::string> ScreenNameOf(const std::string& nick) const;
  void Clear();

 private:
  // A user's key: the IRC key of the nick its screen name gives before any
  // number. Every spelling of one user has the same key, so one index holds
  // both questions: whose entry this is, and whether its nick is taken.
  struct TUserKey {
    std::string Base;  // the nick from the screen name, uncut
    std::string Nick;  // without a number
    std::string Key;
    std::uint32_t Hash = 0;
  };
  static TUserKey KeyOf(std::string_view screenName);
  // The nick of the user, taken when new; entry becomes the user's entry.
  std::string TakeNick(std::string_view screenName, bool buddy, std::uint32_t& entry);
  // One user. Its nick is worked out again from ScreenName and Number when
  // asked for: a 100,000 buddies' nicks are not kept twice over.
  struct TEntry {
    state::TShortText ScreenName;  // as first given
    std::uint32_t Number = 0;      // what sets the nick apart from an earlier one's ("_2"), or 0
    bool Buddy = false;
    bool Used = false;
  };
  // What one look under a user's key finds: the user's entry, and whether
  // another user's nick has the key.
  struct TLook {
    std::uint32_t Same = NoEntry;
    bool KeyTaken = false;
  };
  TLook Look(std::string_view screenName, const TUserKey& user) const;
  std::uint32_t FindByNick(const std::string& key) const;
  bool IsEntryOf(std::uint32_t entry, std::string_view screenName) const;
  std::string NickOf(const TEntry& entry) const;
  std::string KeyOfNick(const TEntry& entry) const;
  void Index(std::uint32_t entry, std::uint32_t userHash);
  void ForgetOldCorrespondents();

  state::TChunkedArray<TEntry> Entries;
  std::vector<std::uint32_t> FreeEntries;
  // Entries under the hash of their user's key, and a numbered one also
  // under the hash of its nick's key: a new user looks in one place.
  state::THashSlots ByKey;
  std::deque<std::uint32_t> Correspondents;  // entries taken as non-buddies, oldest first
  std::unordered_map<std::string, std::uint32_t> NextNumber;  // by the key of a nick that is taken
};

}  // namespace bridge
