#pragma once
// For tests only: a slow resolver, and a shorter time for each name lookup,
// in the platform's own lookups (those of this module's copy on Windows).

#include <cstdint>

namespace systemtest {

// Each lookup asked from now on takes that much longer, as with a slow name
// server: an address (the connect's) addressMs, a name (the peer's) nameMs;
// 0, the default, gives the system's own speed.
void SetLookupDelay(std::uint32_t addressMs, std::uint32_t nameMs);
// The time each lookup asked from now on is given before it counts as
// failed; 0, the default, gives the platform's own bounds.
void SetLookupTimeLimit(std::uint32_t ms);

}  // namespace systemtest
