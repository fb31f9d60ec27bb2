#pragma once
// The timers' intervals.

#include <cstdint>

namespace gateway {

inline constexpr std::uint32_t InitDoneInterval = 7000;
inline constexpr std::uint32_t AutoReplyInterval = 5000;
inline constexpr std::uint32_t LoadInterval = 1;
inline constexpr std::uint32_t ImQueueFirstInterval = 1000;

}  // namespace gateway
