#pragma once
// The three timers' intervals.

#include <cstdint>

namespace gateway {

inline constexpr std::uint32_t InitDoneInterval = 7000;
inline constexpr std::uint32_t AutoReplyInterval = 5000;
inline constexpr std::uint32_t LoadInterval = 1;

}  // namespace gateway
