#pragma once
// What the platform's parts need of the message loop whatever the backend:
// timers on the loop's clock and the guard that hands an escaping exception
// to the error box; and the timer table and flush hooks that each backend's
// loop owns, the backend deciding when they run.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/message_loop.h"

namespace platform {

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
// Runs one of the loop's handlers, guarded, and counts how deep handlers sit
// on the stack while it runs.
void RunLoopHandler(const std::function<void()>& handler);

class TLoopTimers {
 public:
  void Add(int id, TTickHandler tick);
  // False when there is no such timer. An interval of 0 disarms.
  bool Arm(int id, std::uint32_t intervalMs, std::uint64_t now);
  bool Remove(int id);
  // Every armed timer keeps the time it had left.
  void Rebase(std::uint64_t oldNow, std::uint64_t newNow);
  bool NextDeadline(std::uint64_t& deadline) const;
  bool Due(std::uint64_t now) const;
  // Ticks each timer due, earliest deadline first, through run; a tick may
  // add, arm or remove timers, its own too.
  void DispatchDue(const std::function<void(const TTickHandler&)>& run);

 private:
  struct TTimer {
    int Id = 0;
    bool Armed = false;
    std::uint32_t Interval = 0;
    std::uint64_t Deadline = 0;
    TTickHandler Tick;
  };
  // Where the timer of id is, or would go, in FTimers.
  std::vector<TTimer>::iterator Place(int id);
  TTimer* Find(int id);

  // In one array by id, not a node each: every pass of the loop looks at
  // every timer for the next deadline, and after a long sleep a walk from
  // node to node waits for memory at each step.
  std::vector<TTimer> FTimers;
};

// Calls that send what handlers gathered, run before and after each handler.
class TFlushHooks {
 public:
  void Add(int id, TPostedCall flush);
  void Remove(int id);
  // Not nested: a hook that runs a handler does not start the hooks again.
  void Run();

 private:
  struct THook {
    int Id = 0;
    TPostedCall Flush;
  };
  std::vector<THook> FHooks;
  bool FRunning = false;
};

}  // namespace platform
