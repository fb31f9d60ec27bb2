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
#include <string>
#include <unordered_map>

namespace bridge {

class TBuddyNicks {
 public:
  static constexpr std::size_t CorrespondentLimit = 4096;

  // The nick (without "-AIM") of the user screenName names, taking one for a
  // user not yet known; a buddy is kept until Clear.
  std::string NickFor(const std::string& screenName, bool buddy);
  // The nick of a user already known, taking none; empty when there is none.
  std::string KnownNick(const std::string& screenName) const;
  // The screen name, as first given, of the user that holds nick; nullptr when none does.
  const std::string* ScreenNameOf(const std::string& nick) const;
  void Clear();

 private:
  struct TEntry {
    std::string ScreenName;  // as first given
    std::string Suffix;      // empty, or what sets the nick apart from an earlier one's
    bool Buddy = false;
  };
  void ForgetOldCorrespondents();
  // The nick of a known user, spelt as screenName is spelt.
  static std::string NickOf(const std::string& screenName, const TEntry& entry);

  std::unordered_map<std::string, TEntry> ByName;       // by normal screen name
  std::unordered_map<std::string, std::string> ByNick;  // nick key to normal screen name
  std::deque<std::string> Correspondents;               // normal names taken as non-buddies, oldest first
  std::unordered_map<std::string, std::uint32_t> NextNumber;  // by the key of a nick that is taken
};

}  // namespace bridge
