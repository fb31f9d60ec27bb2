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
// The buddies the user adds go into AddedGroupName (made at the end when
// missing) unless a group holds them already; removed ones leave every
// group. Names come normalized and are matched in their normal form.
void AddConfigBuddies(TStoredConfig& config, const std::vector<std::string>& names);
void RemoveConfigBuddies(TStoredConfig& config, const std::vector<std::string>& names);
// The bytes of StoredConfigText(config), without making it.
std::size_t StoredConfigSize(const TStoredConfig& config);

}  // namespace toc
