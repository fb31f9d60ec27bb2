#include "bridge/buddy_nicks.h"

#include <utility>

#include "state/irc_nick.h"
#include "state/screen_name.h"

namespace bridge {

namespace {

constexpr char SuffixMark[] = "_";
// NextNumber only spares tries: forgetting it changes no nick.
constexpr std::size_t NextNumberLimit = 65536;

}  // namespace

std::string TBuddyNicks::NickFor(const std::string& screenName, bool buddy) {
  std::string name = state::NormalizeScreenName(screenName);
  if (const auto known = ByName.find(name); known != ByName.end()) {
    known->second.Buddy = known->second.Buddy || buddy;
    return NickOf(screenName, known->second);
  }
  std::string base = state::IrcNickFromScreenName(screenName);

  // One user's spellings share a key, so only another user can hold this one.
  std::string suffix;
  const std::string baseKey = state::IrcNickKey(base);
  if (ByNick.count(baseKey) != 0) {
    // Numbers already given for this nick are not tried again, so many users
    // of one nick cost no more each than the first.
    if (NextNumber.size() > NextNumberLimit) NextNumber.clear();
    std::uint32_t& next = NextNumber.try_emplace(baseKey, 2).first->second;
    do {
      suffix = SuffixMark + std::to_string(next++);
    } while (ByNick.count(state::IrcNickKey(base + suffix)) != 0);
  }
  base += suffix;
  if (!buddy) Correspondents.push_back(name);
  ByNick.emplace(state::IrcNickKey(base), name);
  ByName.emplace(std::move(name), TEntry{screenName, std::move(suffix), buddy});
  if (!buddy) ForgetOldCorrespondents();
  return base;
}

std::string TBuddyNicks::NickOf(const std::string& screenName, const TEntry& entry) {
  return state::IrcNickFromScreenName(screenName) + entry.Suffix;
}

std::string TBuddyNicks::KnownNick(const std::string& screenName) const {
  const auto known = ByName.find(state::NormalizeScreenName(screenName));
  return known == ByName.end() ? std::string() : NickOf(screenName, known->second);
}

void TBuddyNicks::ForgetOldCorrespondents() {
  while (Correspondents.size() > CorrespondentLimit) {
    const auto entry = ByName.find(Correspondents.front());
    // One who has become a buddy meanwhile stays.
    if (entry != ByName.end() && !entry->second.Buddy) {
      ByNick.erase(state::IrcNickKey(state::IrcNickFromScreenName(entry->second.ScreenName) + entry->second.Suffix));
      ByName.erase(entry);
    }
    Correspondents.pop_front();
  }
}

const std::string* TBuddyNicks::ScreenNameOf(const std::string& nick) const {
  const auto holder = ByNick.find(state::IrcNickKey(nick));
  if (holder == ByNick.end()) return nullptr;
  const auto entry = ByName.find(holder->second);
  return entry == ByName.end() ? nullptr : &entry->second.ScreenName;
}

void TBuddyNicks::Clear() {
  ByName.clear();
  ByNick.clear();
  Correspondents.clear();
  NextNumber.clear();
}

}  // namespace bridge
