#pragma once
// A TCP port that is free on every interface now, as a listener binds it.

#include <cstdint>

namespace support {

// 0 when none could be found. Another process may take it before it is used.
std::int32_t FreePort();

}  // namespace support
