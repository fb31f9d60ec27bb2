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

std::string TBuddyNicks::KeyOfNick(const TEntry& entry) const { return state::IrcNickKey(NickOf(entry)); }

TBuddyNicks::TUserKey TBuddyNicks::KeyOf(std::string_view screenName) {
  TUserKey user;
  user.Base = state::IrcNickFromScreenName(screenName);
  user.Nick = WithNumber(user.Base, 0);
  user.Key = state::IrcNickKey(user.Nick);
  user.Hash = state::THashSlots::HashOf(user.Key);
  return user;
}

bool TBuddyNicks::IsEntryOf(std::uint32_t entry, std::string_view screenName) const {
  return entry < Entries.size() && Entries[entry].Used && state::SameScreenName(Entries[entry].ScreenName, screenName);
}

TBuddyNicks::TLook TBuddyNicks::Look(std::string_view screenName, const TUserKey& user) const {
  TLook look;
  ByKey.Find(user.Hash, [&](std::uint32_t entry) {
    if (state::SameScreenName(Entries[entry].ScreenName, screenName)) {
      look.Same = entry;
      return true;
    }
    // Another user under the same hash: its nick may have this key, its own
    // nick's or, numbered, only the key it was set apart from.
    if (!look.KeyTaken) look.KeyTaken = KeyOfNick(Entries[entry]) == user.Key;
    return false;
  });
  return look;
}

std::uint32_t TBuddyNicks::FindByNick(const std::string& key) const {
  return ByKey.Find(state::THashSlots::HashOf(key),
                    [&](std::uint32_t entry) { return KeyOfNick(Entries[entry]) == key; });
}

void TBuddyNicks::Index(std::uint32_t entry, std::uint32_t userHash) {
  ByKey.Insert(userHash, entry);
  if (Entries[entry].Number != 0) ByKey.Insert(state::THashSlots::HashOf(KeyOfNick(Entries[entry])), entry);
}

std::string TBuddyNicks::NickFor(const std::string& screenName, bool buddy) {
  std::uint32_t entry = NoEntry;
  return TakeNick(screenName, buddy, entry);
}

std::string TBuddyNicks::BuddyNick(std::string_view screenName, std::uint32_t& entry) {
  if (!IsEntryOf(entry, screenName)) return TakeNick(screenName, true, entry);
  Entries[entry].Buddy = true;
  return SpeltNick(screenName, Entries[entry].Number);
}

std::string TBuddyNicks::TakeNick(std::string_view screenName, bool buddy, std::uint32_t& entry) {
  TUserKey user = KeyOf(screenName);
  const TLook look = Look(screenName, user);
  if (look.Same != NoEntry) {
    entry = look.Same;
    TEntry& known = Entries[entry];
    known.Buddy = known.Buddy || buddy;
    return known.Number == 0 ? std::move(user.Nick) : WithNumber(user.Base, known.Number);
  }

  // One user's spellings share a key, so only another user can hold this one.
  std::uint32_t number = 0;
  if (look.KeyTaken) {
    // Numbers already given for this nick are not tried again, so many users
    // of one nick cost no more each than the first.
    if (NextNumber.size() > NextNumberLimit) NextNumber.clear();
    std::uint32_t& next = NextNumber.try_emplace(user.Key, 2).first->second;
    do {
      number = next++;
    } while (FindByNick(state::IrcNickKey(WithNumber(user.Base, number))) != NoEntry);
  }
  entry = state::TakeId(FreeEntries, Entries);
  Entries[entry] = TEntry{screenName, number, buddy, true};
  Index(entry, user.Hash);
  if (!buddy) {
    Correspondents.push_back(entry);
    ForgetOldCorrespondents();
  }
  return number == 0 ? std::move(user.Nick) : WithNumber(user.Base, number);
}

void TBuddyNicks::ForgetOldCorrespondents() {
  while (Correspondents.size() > CorrespondentLimit) {
    const std::uint32_t id = Correspondents.front();
    Correspondents.pop_front();
    TEntry& entry = Entries[id];
    // One who has become a buddy meanwhile stays.
    if (!entry.Used || entry.Buddy) continue;
    ByKey.Erase(KeyOf(entry.ScreenName).Hash, id);
    if (entry.Number != 0) ByKey.Erase(state::THashSlots::HashOf(KeyOfNick(entry)), id);
    entry = TEntry{};
    FreeEntries.push_back(id);
  }
}

std::string TBuddyNicks::KnownNick(const std::string& screenName, std::uint32_t entry) const {
  if (!IsEntryOf(entry, screenName)) entry = Look(screenName, KeyOf(screenName)).Same;
  if (entry == NoEntry) return std::string();
  return SpeltNick(screenName, Entries[entry].Number);
}

std::optional<std::string> TBuddyNicks::ScreenNameOf(const std::string& nick) const {
  const std::uint32_t holder = FindByNick(state::IrcNickKey(nick));
  if (holder == NoEntry) return std::nullopt;
  return std::string(Entries[holder].ScreenName);
}

void TBuddyNicks::Clear() {
  Entries.clear();
  std::vector<std::uint32_t>().swap(FreeEntries);
  ByKey.Clear();
  Correspondents.clear();
  NextNumber.clear();
}

}  // namespace bridge
