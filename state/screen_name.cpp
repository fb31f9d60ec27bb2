#include "state/screen_name.h"

namespace state {

std::string NormalizeScreenName(std::string_view name) {
  std::string normal;
  normal.reserve(name.size());
  for (const char c : name) {
    if (c == ' ') continue;
    normal.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return normal;
}

bool SameScreenName(std::string_view a, std::string_view b) {
  return NormalizeScreenName(a) == NormalizeScreenName(b);
}

std::vector<std::string> SplitNames(std::string_view list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t blank = list.find(' ', start);
    if (blank == std::string_view::npos) blank = list.size();
    if (blank > start) names.emplace_back(list.substr(start, blank - start));
    start = blank + 1;
  }
  return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined.push_back(' ');
    joined += name;
  }
  return joined;
}

}  // namespace state
