// The stored configuration taken apart and put together again.

#include "toc/stored_config.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "state/screen_name.h"

namespace toc {

TStoredConfig ParseStoredConfig(std::string_view text) {
  TStoredConfig config;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(text.size(), end + 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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

TStoredConfig WithBuddies(const TStoredConfig& config, const std::vector<std::string>& buddies) {
  TStoredConfig result = config;
  // Where each stored buddy was: the first group that held it.
  std::unordered_map<std::string, std::size_t> groupOf;
  for (std::size_t g = 0; g < config.Groups.size(); ++g) {
    for (const std::string& buddy : config.Groups[g].Buddies) groupOf.emplace(state::NormalizeScreenName(buddy), g);
  }
  for (TConfigGroup& group : result.Groups) group.Buddies.clear();
  std::vector<std::string> added;
  std::unordered_set<std::string> seen;
  for (const std::string& buddy : buddies) {
    const std::string normal = state::NormalizeScreenName(buddy);
    if (normal.empty() || !seen.insert(normal).second) continue;
    const auto at = groupOf.find(normal);
    if (at != groupOf.end()) {
      result.Groups[at->second].Buddies.push_back(buddy);
    } else {
      added.push_back(buddy);
    }
  }
  if (!added.empty()) {
    const auto own = std::find_if(result.Groups.begin(), result.Groups.end(),
                                  [](const TConfigGroup& group) { return group.Name == AddedGroupName; });
    if (own != result.Groups.end()) {
      own->Buddies.insert(own->Buddies.end(), added.begin(), added.end());
    } else {
      result.Groups.push_back({AddedGroupName, added});
    }
  }
  return result;
}

}  // namespace toc
