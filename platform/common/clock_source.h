#pragma once
// What the backend's clock gives the shared one. Private to the platform.

#include <cstdint>

namespace platform {

// The system's monotonic clock in milliseconds, 64 bits wide.
std::uint64_t RealMs();
// Bits that differ between two start-ups in the same millisecond.
std::uint64_t SeedNoise();

}  // namespace platform
