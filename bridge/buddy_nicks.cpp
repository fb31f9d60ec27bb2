#include "bridge/buddy_nicks.h"

#include <algorithm>
#include <utility>

#include "irc/irc_output.h"
#include "irc/limits.h"
#include "state/free_ids.h"
#include "state/irc_nick.h"
#include "state/screen_name.h"

namespace bridge {

namespace {

constexpr char SuffixMark[] = "_";
// NextNumber only spares tries: forgetting it changes no nick.
constexpr std::size_t NextNumberLimit = 65536;

// A nick and "-AIM" within the NICKLEN the client is told of.
constexpr std::size_t NickWidth = irc::NickLength - (sizeof irc::BuddySuffix - 1);

// A nick from its base (the screen name's) and the number that sets it apart
// (0: none): every nick the table gives or finds again is made here. The base
// is cut so that both fit; a cut nick that meets another is set apart by its
// number like any other.
std::string WithNumber(const std::string& base, std::uint32_t number) {
  const std::string suffix = number != 0 ? SuffixMark + std::to_string(number) : std::string();
  return state::CutNick(base, NickWidth - std::min(NickWidth, suffix.size())) + suffix;
}

std::string SpeltNick(std::string_view screenName, std::uint32_t number) {
  return WithNumber(state::IrcNickFromScreenName(screenName), number);
}

}  // namespace

std::string TBuddyNicks::NickOf(const TEntry& entry) const { return SpeltNick(entry.ScreenName, entry.Number); }

TBuddyNicks::TUserKey TBuddyNicks::KeyOf(std::string_view screenName) {
  TUserKey user{state::NormalizeScreenName(screenName)};
  user.Hash = state::THashSlots::HashOf(user.Normal);
  return user;
}

std::uint32_t TBuddyNicks::FindByName(const TUserKey& user) const {
  return ByName.Find(user.Hash, [&](std::uint32_t entry) {
    return state::IsNormalFormOf(user.Normal, Entries[entry].ScreenName);
  });
}

std::uint32_t TBuddyNicks::FindByNick(const std::string& key) const {
  return ByNick.Find(state::THashSlots::HashOf(key),
                     [&](std::uint32_t entry) { return state::IrcNickKey(NickOf(Entries[entry])) == key; });
}

std::string TBuddyNicks::NickFor(const std::string& screenName, bool buddy) {
  return NickFor(screenName, buddy, KeyOf(screenName));
}

std::string TBuddyNicks::NickFor(std::string_view screenName, bool buddy, const TUserKey& user) {
  if (const std::uint32_t known = FindByName(user); known != state::THashSlots::None) {
    TEntry& entry = Entries[known];
    entry.Buddy = entry.Buddy || buddy;
    return SpeltNick(screenName, entry.Number);
  }
  const std::string base = state::IrcNickFromScreenName(screenName);

  // One user's spellings share a key, so only another user can hold this one.
  std::uint32_t number = 0;
  const std::string baseKey = state::IrcNickKey(WithNumber(base, 0));
  std::string key = baseKey;
  if (FindByNick(baseKey) != state::THashSlots::None) {
    // Numbers already given for this nick are not tried again, so many users
    // of one nick cost no more each than the first.
    if (NextNumber.size() > NextNumberLimit) NextNumber.clear();
    std::uint32_t& next = NextNumber.try_emplace(baseKey, 2).first->second;
    do {
      number = next++;
      key = state::IrcNickKey(WithNumber(base, number));
    } while (FindByNick(key) != state::THashSlots::None);
  }
  const std::uint32_t id = state::TakeId(FreeEntries, Entries);
  Entries[id] = TEntry{screenName, number, buddy, true};
  ByName.Insert(user.Hash, id);
  ByNick.Insert(state::THashSlots::HashOf(key), id);
  if (!buddy) {
    Correspondents.push_back(id);
    ForgetOldCorrespondents();
  }
  return WithNumber(base, number);
}

void TBuddyNicks::ForgetOldCorrespondents() {
  while (Correspondents.size() > CorrespondentLimit) {
    const std::uint32_t id = Correspondents.front();
    Correspondents.pop_front();
    TEntry& entry = Entries[id];
    // One who has become a buddy meanwhile stays.
    if (!entry.Used || entry.Buddy) continue;
    ByName.Erase(state::THashSlots::HashOf(state::NormalizeScreenName(entry.ScreenName)), id);
    ByNick.Erase(state::THashSlots::HashOf(state::IrcNickKey(NickOf(entry))), id);
    entry = TEntry{};
    FreeEntries.push_back(id);
  }
}

std::string TBuddyNicks::KnownNick(const std::string& screenName) const {
  const std::uint32_t known = FindByName(KeyOf(screenName));
  if (known == state::THashSlots::None) return std::string();
  return SpeltNick(screenName, Entries[known].Number);
}

std::optional<std::string> TBuddyNicks::ScreenNameOf(const std::string& nick) const {
  const std::uint32_t holder = FindByNick(state::IrcNickKey(nick));
  if (holder == state::THashSlots::None) return std::nullopt;
  return std::string(Entries[holder].ScreenName);
}

void TBuddyNicks::Clear() {
  std::vector<TEntry>().swap(Entries);
  std::vector<std::uint32_t>().swap(FreeEntries);
  ByName.Clear();
  ByNick.Clear();
  Correspondents.clear();
  NextNumber.clear();
}

}  // namespace bridge
