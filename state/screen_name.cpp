#include "state/screen_name.h"

namespace state {

namespace {

char Lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string NormalizeScreenName(std::string_view name) {
  // Written in place: a push_back per character cost more than the rest of a buddy's update.
  std::string normal(name.size(), '\0');
  std::size_t length = 0;
  for (const char c : name) {
    if (c != ' ') normal[length++] = Lowered(c);
  }
  normal.resize(length);
  return normal;
}

bool IsNormalFormOf(std::string_view normal, std::string_view name) {
  std::size_t at = 0;
  for (const char c : name) {
    if (c == ' ') continue;
    if (at == normal.size() || normal[at] != Lowered(c)) return false;
    ++at;
  }
  return at == normal.size();
}

bool SameScreenName(std::string_view a, std::string_view b) {
  // Both walked side by side, blanks passed over: no normal form is made.
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && a[i] == ' ') ++i;
    while (j < b.size() && b[j] == ' ') ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (Lowered(a[i]) != Lowered(b[j])) return false;
    ++i;
    ++j;
  }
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
