#include "toc/message_fields.h"

#include <algorithm>

namespace toc {

// A view that moves on, so that taking the fields costs the message's length once.
std::string NextField(std::string_view& rest) {
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::string();
  std::string field(rest.substr(0, colon));
  rest.remove_prefix(colon + 1);
  return field;
}

void SkipCharacters(std::string_view& rest, std::size_t count) { rest.remove_prefix(std::min(count, rest.size())); }

}  // namespace toc
