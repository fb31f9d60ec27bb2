#pragma once
// Reading the colon-separated fields of a TOC server message.

#include <cstddef>
#include <string>
#include <string_view>

namespace toc {

// The text before the first colon of rest, which then moves past that colon.
// Without a colon: empty, and rest stays as it is.
std::string NextField(std::string_view& rest);

// rest less its first count characters (all of them when it is shorter).
void SkipCharacters(std::string_view& rest, std::size_t count);

}  // namespace toc
