#pragma once
// What the backend's parts need of the message loop: descriptors to watch,
// timers on the loop's clock, and the guard that hands an escaping exception
// to the error box. Private to the backend.

#include <cstdint>
#include <functional>

namespace platform {

// Readiness of a watched descriptor, as the loop reports it.
constexpr unsigned ReadyRead = 1;
constexpr unsigned ReadyWrite = 2;
constexpr unsigned ReadyHangup = 4;
constexpr unsigned ReadyError = 8;

using TWatchHandler = std::function<void(unsigned ready)>;

// A descriptor without read or write interest is left out of poll entirely, so
// a hung-up socket that waits for its owner cannot make the loop spin.
int AddWatch(int fd, bool read, bool write, TWatchHandler handler);
void SetWatch(int id, bool read, bool write);
void RemoveWatch(int id);
// Tells the loop that this process may have made a watched descriptor ready
// (written to a peer of its own), so that the next dispatch asks the kernel.
void StirWatches();

using TTickHandler = std::function<void()>;

// A loop timer starts disarmed. Arming counts intervalMs from now; 0 disarms.
int AddLoopTimer(TTickHandler tick);
void ArmLoopTimer(int id, std::uint32_t intervalMs);
void RemoveLoopTimer(int id);

// The loop's clock in milliseconds, 64 bits wide so that deadlines never wrap;
// its low 32 bits are the tick count. Follows the test clock while one is set.
std::uint64_t LoopNow();
// Called when the clock changes domain (test clock set or cleared): every
// armed timer keeps the time it had left.
void RebaseLoopTimers(std::uint64_t oldNow, std::uint64_t newNow);
// Real time that a virtual wait first spends polling the sockets.
std::uint32_t TestClockGraceMs();

// Runs a handler the way the loop runs one: an escaping exception ends it and
// its text goes to the error box.
void RunGuarded(const std::function<void()>& handler);

}  // namespace platform
