#pragma once
// The three timers' ticks; each first disables its own timer, so that a timer
// fires once per enabling.

#include <cstdint>

namespace gateway {

inline constexpr std::uint32_t InitDoneInterval = 7000;
inline constexpr std::uint32_t AutoReplyInterval = 5000;
inline constexpr std::uint32_t LoadInterval = 1;

void InitDoneTimerTick();   // completes the sign-on
void AutoReplyTimerTick();  // only stops itself
void LoadTimerTick();       // the first LoadSettings

}  // namespace gateway
