#pragma once
// The configuration the server stores for the account, as CONFIG brings it
// and toc_set_config takes it: lines of a one-letter code, a blank and a
// value. "g" opens a group, "b" is a buddy of the group above it, "p" and
// "d" the permitted and denied users, "m" the permit/deny mode (1 permit
// all, 2 deny all, 3 permit some, 4 deny some).

#include <string>
#include <string_view>
#include <vector>

namespace toc {

struct TConfigGroup {
  std::string Name;
  std::vector<std::string> Buddies;
};

struct TStoredConfig {
  std::string Mode;  // as stored; empty when the configuration gave none
  std::vector<TConfigGroup> Groups;
  std::vector<std::string> Permitted;
  std::vector<std::string> Denied;
};

// The group that buddies without a stored group are saved in, and the one
// that holds buddies stored before any group line.
inline constexpr char AddedGroupName[] = "Added";
inline constexpr char UngroupedName[] = "Buddies";

// The lines of text (CONFIG's, after "CONFIG:"). Lines of other codes are
// left out.
TStoredConfig ParseStoredConfig(std::string_view text);
// The configuration as its lines, each ending in a line break; groups
// without buddies are left out.
std::string StoredConfigText(const TStoredConfig& config);
// config with its buddy list replaced by buddies (in their order): each
// stays in the first group that held it, a buddy of no group goes into
// AddedGroupName, and a buddy no longer on the list leaves its group.
// Names are matched in their normal form and kept as given.
TStoredConfig WithBuddies(const TStoredConfig& config, const std::vector<std::string>& buddies);

}  // namespace toc
