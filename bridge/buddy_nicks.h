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

#include "state/hash_slots.h"
#include "state/short_text.h"

namespace bridge {

class TBuddyNicks {
 public:
  static constexpr std::size_t CorrespondentLimit = 4096;

  // The nick (without "-AIM") of the user screenName names, taking one for a
  // user not yet known; a buddy is kept until Clear.
  std::string NickFor(const std::string& screenName, bool buddy);
  // The same for many buddies at once: use(index, nick) for each of names in
  // their order, their lookups' memory asked for a batch at a time (a
  // sign-off parts 100,000 of them, each a lookup in tables of megabytes).
  template <typename TUse>
  void BuddyNicks(const std::vector<std::string_view>& names, TUse use) {
    constexpr std::size_t Batch = 16;
    std::vector<TUserKey> keys;
    keys.reserve(Batch);
    for (std::size_t first = 0; first < names.size(); first += Batch) {
      const std::size_t end = first + Batch < names.size() ? first + Batch : names.size();
      keys.clear();
      for (std::size_t i = first; i < end; ++i) {
        keys.push_back(KeyOf(names[i]));
        ByName.Prefetch(keys.back().Hash);
      }
      for (std::size_t i = first; i < end; ++i) use(i, NickFor(names[i], true, keys[i - first]));
    }
  }
  // The nick of a user already known, taking none; empty when there is none.
  std::string KnownNick(const std::string& screenName) const;
  // The screen name, as first given, of the user that holds nick; none when none does.
  std::optional<std::string> ScreenNameOf(const std::string& nick) const;
  void Clear();

 private:
  struct TUserKey {
    std::string Normal;  // the normal screen name
    std::uint32_t Hash = 0;
  };
  static TUserKey KeyOf(std::string_view screenName);
  std::string NickFor(std::string_view screenName, bool buddy, const TUserKey& user);
  // One user. Its nick is worked out again from ScreenName and Number when
  // asked for: a 100,000 buddies' nicks are not kept twice over.
  struct TEntry {
    state::TShortText ScreenName;  // as first given
    std::uint32_t Number = 0;      // what sets the nick apart from an earlier one's ("_2"), or 0
    bool Buddy = false;
    bool Used = false;
  };
  std::uint32_t FindByName(const TUserKey& user) const;
  std::uint32_t FindByNick(const std::string& key) const;
  std::string NickOf(const TEntry& entry) const;
  void ForgetOldCorrespondents();

  std::vector<TEntry> Entries;
  std::vector<std::uint32_t> FreeEntries;
  state::THashSlots ByName;  // entries under the hash of the normal screen name
  state::THashSlots ByNick;  // entries under the hash of the nick's key
  std::deque<std::uint32_t> Correspondents;  // entries taken as non-buddies, oldest first
  std::unordered_map<std::string, std::uint32_t> NextNumber;  // by the key of a nick that is taken
};

}  // namespace bridge
