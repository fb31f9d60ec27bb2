#include "bridge/buddy_nicks.h"

#include <algorithm>
#include <utility>

#include "irc/irc_output.h"
#include "irc/limits.h"
#include "state/irc_nick.h"
#include "state/screen_name.h"

namespace bridge {

namespace {

constexpr char SuffixMark[] = "_";
// NextNumber only spares tries: forgetting it changes no nick.
constexpr std::size_t NextNumberLimit = 65536;
// A nick and "-AIM" within the NICKLEN the client is told of.
constexpr std::size_t NickWidth = irc::NickLength - (sizeof irc::BuddySuffix - 1);

// The nick of base with suffix, base cut so that both fit; a cut nick that
// meets another is set apart by its suffix like any other.
std::string HeldNick(const std::string& base, const std::string& suffix) {
  return state::CutNick(base, NickWidth - std::min(NickWidth, suffix.size())) + suffix;
}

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
  const std::string baseKey = state::IrcNickKey(HeldNick(base, suffix));
  if (ByNick.count(baseKey) != 0) {
    // Numbers already given for this nick are not tried again, so many users
    // of one nick cost no more each than the first.
    if (NextNumber.size() > NextNumberLimit) NextNumber.clear();
    std::uint32_t& next = NextNumber.try_emplace(baseKey, 2).first->second;
    do {
      suffix = SuffixMark + std::to_string(next++);
    } while (ByNick.count(state::IrcNickKey(HeldNick(base, suffix))) != 0);
  }
  std::string nick = HeldNick(base, suffix);
  if (!buddy) Correspondents.push_back(name);
  ByNick.emplace(state::IrcNickKey(nick), name);
  ByName.emplace(std::move(name), TEntry{screenName, std::move(suffix), buddy});
  if (!buddy) ForgetOldCorrespondents();
  return nick;
}

std::string TBuddyNicks::NickOf(const std::string& screenName, const TEntry& entry) {
  return HeldNick(state::IrcNickFromScreenName(screenName), entry.Suffix);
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
      ByNick.erase(
          state::IrcNickKey(HeldNick(state::IrcNickFromScreenName(entry->second.ScreenName), entry->second.Suffix)));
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
