#include "state/vbasic.h"

#include "state/strings.h"

namespace state {

std::size_t PosFrom(std::int64_t start, std::string_view text, std::string_view needle) {
  if (start < 1) start = 1;
  if (needle.empty() || start > static_cast<std::int64_t>(text.size())) return 0;
  const std::size_t found = text.find(needle, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : found + 1;
}

std::string CopyFrom(std::string_view text, std::int64_t start) {
  if (start < 1) start = 1;
  return Copy(text, start, static_cast<std::int64_t>(text.size()) - start + 1);
}

}  // namespace state
