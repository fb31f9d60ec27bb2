// CONFIG: the buddy list that the server stored for the account.

#include <algorithm>
#include <string>
#include <vector>
#include <string_view>

#include "state/screen_name.h"
#include "state/strings.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

// The configuration is read from this character on: "CONFIG:" and the next
// eight characters are skipped.
constexpr std::int64_t ConfigStart = 16;
// Makes the last buddy line end like every other one: a line break and a code.
constexpr char ConfigTail[] = "\nb  ";
constexpr char BuddyMarker[] = "b ";
constexpr char ConfigPrefix[] = "CONFIG:";
// The stored permit/deny mode: 1 permit all, 2 deny all, 3 permit some, 4 deny some.
constexpr char PermitNoneMode[] = "2";
constexpr char PermitSomeMode[] = "3";
constexpr char DenySomeMode[] = "4";

// Takes what follows the next "b " in rest: the name runs to the first blank,
// less the line break and the code letter of the next line in front of it.
std::string TakeBuddyName(std::string_view& rest) {
  rest.remove_prefix(rest.find(BuddyMarker) + std::string_view(BuddyMarker).size());
  const std::string_view upToBlank = rest.substr(0, rest.find(' '));
  return std::string(upToBlank.substr(0, upToBlank.size() < 2 ? 0 : upToBlank.size() - 2));
}

}  // namespace

void TTocConnection::HandleConfig(const std::string& message) {
  const auto size = static_cast<std::int64_t>(message.size());
  const std::string work = state::Copy(message, ConfigStart, size - ConfigStart) + ConfigTail;
  std::string list;

  if (BuddyListLoaded) {
    list = ServerBuddyList;
  } else {
    // A view that moves on, so a long configuration is read in linear time.
    std::string_view rest = work;
    while (rest.find(BuddyMarker) != std::string_view::npos) {
      const std::string name = TakeBuddyName(rest);
      list += name;
      list += ' ';
      if (!name.empty() && Events != nullptr) Events->OnServerBuddy(name);
    }
    // Buddies the user added on this connection before the CONFIG stay on the list.
    const std::vector<std::string> addedBefore = state::SplitNames(ServerBuddyList);
    ServerBuddyList = list;
    KeepAddedBuddies(addedBefore);
  }

  if (Events != nullptr) Events->OnAddingServerBuddies(list);
  const bool firstConfig = !BuddyListLoaded;
  BuddyListLoaded = true;
  SendBuddyList(state::SplitNames(list));
  // Before toc_init_done, as the server expects of a client.
  if (firstConfig) {
    // The stored list in full (names with blanks too), with what the user added before it came.
    TStoredConfig stored = ParseStoredConfig(std::string_view(message).substr(std::string_view(ConfigPrefix).size()));
    for (const TConfigGroup& group : StoredConfig.Groups) AddConfigBuddies(stored, group.Buddies);
    StoredConfig = std::move(stored);
    ApplyStoredPrivacy(message);
  }
}

void TTocConnection::ApplyStoredPrivacy(const std::string& message) {
  std::string mode;
  std::vector<std::string> permitted;
  std::vector<std::string> denied;
  std::string_view rest = message;
  rest.remove_prefix(std::min(rest.size(), std::string_view(ConfigPrefix).size()));
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(rest.size(), end + 1));
    if (line.size() < 3 || line[1] != ' ') continue;
    const std::string value(line.substr(2));
    if (line[0] == 'm') mode = value;
    if (line[0] == 'p') permitted.push_back(value);
    if (line[0] == 'd') denied.push_back(value);
  }
  // Permit all is where every session starts: nothing to apply.
  std::vector<std::string> names;
  std::string applied;
  if (mode == PermitNoneMode) {
    Permit({});
    applied = "deny all";
  } else if (mode == PermitSomeMode) {
    names = Permit(permitted);
    applied = "permit some";
  } else if (mode == DenySomeMode) {
    names = Deny(denied);
    applied = "deny some";
  } else {
    return;
  }
  if (Events != nullptr) Events->OnPrivacyApplied(applied, names);
}

}  // namespace toc
