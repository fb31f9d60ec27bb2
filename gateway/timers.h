#pragma once
// The shell's timer's interval.

#include <cstdint>

namespace gateway {

inline constexpr std::uint32_t LoadInterval = 1;

}  // namespace gateway
