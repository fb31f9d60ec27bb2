#pragma once
// Module UVBasic: two small search helpers, positions counted from 1.

#include <cstdint>
#include <string>
#include <string_view>

namespace state {

// Position of the first needle that begins at or after start, 0 if none.
// start below 1 counts as 1; one beyond the end gives 0.
std::size_t PosFrom(std::int64_t start, std::string_view text, std::string_view needle);
// The rest of text from position start on; empty beyond the end.
std::string CopyFrom(std::string_view text, std::int64_t start);

}  // namespace state
