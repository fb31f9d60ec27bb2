#include "toc/message_fields.h"

#include "state/strings.h"

namespace toc {

std::string NextField(std::string& rest) {
  const std::size_t colon = state::Pos(":", rest);
  if (colon == 0) return std::string();
  std::string field = state::Copy(rest, 1, static_cast<std::int64_t>(colon) - 1);
  state::Delete(rest, 1, static_cast<std::int64_t>(colon));
  return field;
}

}  // namespace toc
