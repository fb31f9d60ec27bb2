// The stored configuration taken apart and put together again.

#include "toc/stored_config.h"

#include <algorithm>
#include <unordered_set>

#include "state/screen_name.h"

namespace toc {

// Converts between the stored line text and a TStoredConfig, and edits the buddies in between. All
// state is in the configuration passed in: parsing builds it, the two edit functions change its
// groups in place, and the writer puts it back into lines. The size function repeats the writer's
// rules without building text, so a change to one must be made in the other.
TStoredConfig ParseStoredConfig(std::string_view text) {
  TStoredConfig config;
  while (!text.empty()) {
    // Without a line break find gives npos, so min takes the rest as the last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Steps over the line break too; the cap matters for a last line without one, where end + 1 is
    // past the end.
    text.remove_prefix(std::min(text.size(), end + 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // "g " passes with an empty value and opens a nameless group, while an empty buddy or user
    // name is dropped below.
    if (line.size() < 2 || line[1] != ' ') continue;
    const std::string value(line.substr(2));
    switch (line[0]) {
      case 'g': config.Groups.push_back({value, {}}); break;
      case 'b':
        if (value.empty()) break;
        if (config.Groups.empty()) config.Groups.push_back({UngroupedName, {}});
        config.Groups.back().Buddies.push_back(value);
        break;
      case 'p': if (!value.empty()) config.Permitted.push_back(value); break;
      case 'd': if (!value.empty()) config.Denied.push_back(value); break;
      // With several mode lines the last one wins.
      case 'm': config.Mode = value; break;
      default: break;
    }
  }
  return config;
}

std::string StoredConfigText(const TStoredConfig& config) {
  std::string text;
  if (!config.Mode.empty()) text += "m " + config.Mode + "\n";
  for (const TConfigGroup& group : config.Groups) {
    if (group.Buddies.empty()) continue;
    text += "g " + group.Name + "\n";
    for (const std::string& buddy : group.Buddies) text += "b " + buddy + "\n";
  }
  for (const std::string& name : config.Permitted) text += "p " + name + "\n";
  for (const std::string& name : config.Denied) text += "d " + name + "\n";
  return text;
}

void AddConfigBuddies(TStoredConfig& config, const std::vector<std::string>& names) {
  std::unordered_set<std::string> known;
  for (const TConfigGroup& group : config.Groups) {
    for (const std::string& buddy : group.Buddies) known.insert(state::NormalizeScreenName(buddy));
  }
  TConfigGroup* added = nullptr;
  for (const std::string& name : names) {
    // The insert also catches a name given twice in names.
    if (name.empty() || !known.insert(name).second) continue;
    if (added == nullptr) {
      const auto own = std::find_if(config.Groups.begin(), config.Groups.end(),
                                    [](const TConfigGroup& group) { return group.Name == AddedGroupName; });
      // The pointer stays valid because Groups does not grow again in this loop.
      added = own != config.Groups.end() ? &*own : &config.Groups.emplace_back(TConfigGroup{AddedGroupName, {}});
    }
    added->Buddies.push_back(name);
  }
}

void RemoveConfigBuddies(TStoredConfig& config, const std::vector<std::string>& names) {
  const std::unordered_set<std::string> removed(names.begin(), names.end());
  for (TConfigGroup& group : config.Groups) {
    // A group emptied here stays in Groups, but is not written.
    std::erase_if(group.Buddies,
                  [&removed](const std::string& buddy) { return removed.count(state::NormalizeScreenName(buddy)) != 0; });
  }
}

std::size_t StoredConfigSize(const TStoredConfig& config) {
  // The 3 is the code letter, the blank and the line break: mode "4" gives "m 4\n", 1 + 3 = 4
  // bytes.
  std::size_t size = config.Mode.empty() ? 0 : config.Mode.size() + 3;
  for (const TConfigGroup& group : config.Groups) {
    if (group.Buddies.empty()) continue;
    size += group.Name.size() + 3;
    for (const std::string& buddy : group.Buddies) size += buddy.size() + 3;
  }
  for (const std::string& name : config.Permitted) size += name.size() + 3;
  for (const std::string& name : config.Denied) size += name.size() + 3;
  return size;
}

}  // namespace toc
