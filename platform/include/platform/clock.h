#pragma once
// Milliseconds that wrap like GetTickCount, a clock that tests can drive, and
// the random generator seeded from the clock.

#include <cstdint>
#include <string>

namespace platform {

// Unsigned 32-bit milliseconds since an arbitrary start; wraps after ~49 days.
std::uint32_t GetTickCount();

// Test clock: while set, GetTickCount() and every timer deadline follow it.
void SetTestClock(std::uint32_t startTick);
void AdvanceTestClock(std::uint32_t ms);  // fires nothing by itself
void ClearTestClock();
bool TestClockActive();
// Under the test clock a wait with nothing pending first polls the sockets for
// this much real time (default 20 ms) before it moves the clock, so that bytes
// and connections already under way on loopback arrive at the virtual time
// they were sent. A wait that moves the clock moves it by at least 1 ms.
void SetTestClockGrace(std::uint32_t realMs);

// Seeds the generator from the clock (Randomize) and draws 0 .. range-1 (Random).
void Randomize();
std::int32_t Random(std::int32_t range);

// The local time of day in the long time format, "HH:MM:SS".
std::string LocalTimeText();

}  // namespace platform
