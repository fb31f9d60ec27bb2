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

}  // namespace state
