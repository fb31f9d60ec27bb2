#include "platform/message_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "loop_internal.h"
#include "name_lookup.h"
#include "platform/clock.h"
#include "platform/error_box.h"

namespace platform {
namespace {


struct TWatch {
  int Fd = -1;
  short Events = 0;
  TWatchHandler Handler;
  std::size_t PollIndex = 0;  // its place in the poll set while that is not stale
  // A handler runs in place, not from a copy (a copy is an allocation on the
  // road of every message): removed while it runs, the watch waits for nothing
  // and goes when its handler has returned.
  int Running = 0;
  bool Removed = false;
};

// A descriptor that the last look at the kernel found ready and that no
// dispatch has handed to its handler yet.
struct TReadyWatch {
  int Id = 0;
  int Fd = -1;
  short Revents = 0;
};

struct TLoop {
  std::map<int, TWatch> Watches;
  TFlushHooks FlushHooks;
  TLoopTimers Timers;
  std::deque<TPostedCall> Posted;
  int NextId = 1;
  bool QuitFlag = false;

  // What poll is given, built again only when a watch comes or goes; one
  // that waits for nothing stays in it with a negative descriptor, which
  // poll passes over, so a change of what a watch waits for is made in place.
  std::vector<pollfd> PollFds;
  std::vector<int> PollIds;
  bool PollSetStale = true;

  // What the last look at the kernel (a wait's) found ready and no pass has
  // handed out yet; and the list a pass hands out, kept for its room.
  std::vector<TReadyWatch> Ready;
  std::vector<TReadyWatch> Handing;
};

// Never destroyed: timers and sockets in other modules' statics may still
// unregister while the process exits.
TLoop& Loop() {
  static TLoop* loop = new TLoop;
  return *loop;
}

int NewId() {
  TLoop& loop = Loop();
  if (loop.NextId == INT_MAX) loop.NextId = 1;
  return loop.NextId++;
}

short EventsFor(bool read, bool write) {
  short events = 0;
  if (read) events |= POLLIN;
  if (write) events |= POLLOUT;
  return events;
}

unsigned ReadyFrom(short revents) {
  unsigned ready = 0;
  if (revents & (POLLIN | POLLPRI)) ready |= ReadyRead;
  if (revents & POLLOUT) ready |= ReadyWrite;
  if (revents & POLLHUP) ready |= ReadyHangup;
  if (revents & (POLLERR | POLLNVAL)) ready |= ReadyError;
  return ready;
}

void WatchesChanged() { Loop().PollSetStale = true; }

void BuildPollSet() {
  TLoop& loop = Loop();
  if (!loop.PollSetStale) return;
  loop.PollFds.clear();
  loop.PollIds.clear();
  for (auto& [id, watch] : loop.Watches) {
    watch.PollIndex = loop.PollFds.size();
    loop.PollFds.push_back(pollfd{watch.Events != 0 ? watch.Fd : -1, watch.Events, 0});
    loop.PollIds.push_back(id);
  }
  loop.PollSetStale = false;
}

void RunFlushHooks() { Loop().FlushHooks.Run(); }

// Asks the kernel, waiting at most timeoutMs (-1: without limit), and keeps
// what it finds as the loop's look; the number of ready descriptors, 0 on
// timeout or an interrupted poll.
int PollWatches(int timeoutMs) {
  TLoop& loop = Loop();
  // What the kernel is asked about includes what was gathered until now.
  RunFlushHooks();
  BuildPollSet();
  const int ready = poll(loop.PollFds.data(), static_cast<nfds_t>(loop.PollFds.size()), timeoutMs);
  loop.Ready.clear();
  if (ready <= 0) return 0;
  for (std::size_t i = 0; i < loop.PollFds.size(); ++i) {
    if (loop.PollFds[i].revents != 0)
      loop.Ready.push_back(TReadyWatch{loop.PollIds[i], loop.PollFds[i].fd, loop.PollFds[i].revents});
  }
  return ready;
}

bool HasWatches() {
  for (const auto& entry : Loop().Watches)
    if (entry.second.Events != 0) return true;
  return false;
}

bool TimerDue() { return Loop().Timers.Due(LoopNow()); }

bool PendingNow() { return !Loop().Posted.empty() || TimerDue() || PollWatches(0) > 0; }

int ClampTimeout(std::uint64_t ms) { return ms > INT_MAX ? INT_MAX : static_cast<int>(ms); }

// What the handler that is on the stack gathered goes out before another one runs.
void RunHandler(const std::function<void()>& handler) {
  RunFlushHooks();
  RunLoopHandler(handler);
  RunFlushHooks();
}

void RunPostedCalls() {
  TLoop& loop = Loop();
  // Only what was posted before this pass: a call that posts itself again
  // must not keep the pass from ending.
  std::size_t count = loop.Posted.size();
  while (count-- > 0 && !loop.Posted.empty()) {
    TPostedCall call = std::move(loop.Posted.front());
    loop.Posted.pop_front();
    RunHandler(call);
  }
}

// Hands each descriptor that the last look found ready to its handler, once;
// a pass that finds none left from a wait asks the kernel itself.
void DispatchReadyWatches() {
  TLoop& loop = Loop();
  if (loop.Ready.empty()) PollWatches(0);
  std::vector<TReadyWatch> ready;
  ready.swap(loop.Handing);
  ready.swap(loop.Ready);
  for (const TReadyWatch& entry : ready) {
    auto it = loop.Watches.find(entry.Id);
    if (it == loop.Watches.end() || it->second.Fd != entry.Fd || it->second.Events == 0) continue;
    // A handler earlier in the pass may have changed what this one waits for.
    const short revents = entry.Revents & (it->second.Events | POLLHUP | POLLERR | POLLNVAL);
    if (revents == 0) continue;
    TWatch& watch = it->second;
    const unsigned readiness = ReadyFrom(revents);
    ++watch.Running;
    RunHandler([&watch, readiness] { watch.Handler(readiness); });
    if (--watch.Running == 0 && watch.Removed) {
      loop.Watches.erase(entry.Id);
      WatchesChanged();
    }
  }
  ready.clear();
  loop.Handing.swap(ready);
}

void DispatchDueTimers() {
  Loop().Timers.DispatchDue(RunHandler);
}

void WaitReal(std::uint32_t timeoutMs) {
  const bool infinite = timeoutMs == INFINITE;
  const std::uint64_t deadline = LoopNow() + timeoutMs;
  for (;;) {
    if (!Loop().Posted.empty() || TimerDue()) return;
    const std::uint64_t now = LoopNow();
    if (!infinite && now >= deadline) return;
    int wait = infinite ? -1 : ClampTimeout(deadline - now);
    std::uint64_t next = 0;
    if (Loop().Timers.NextDeadline(next)) {
      const int untilTimer = ClampTimeout(next - now);
      wait = wait < 0 ? untilTimer : std::min(wait, untilTimer);
    }
    if (PollWatches(wait) > 0) return;
    // A timeout or a signal: look at the clock and the queue again.
  }
}

void WaitVirtual(std::uint32_t timeoutMs) {
  if (PendingNow()) return;
  // A lookup takes real time: its answer, or the end of its time, wakes this.
  if (LookupsUnderWay()) {
    PollWatches(-1);
    return;
  }
  if (HasWatches() && PollWatches(ClampTimeout(TestClockGraceMs())) > 0) return;
  const std::uint64_t now = LoopNow();
  std::uint64_t next = 0;
  const bool timer = Loop().Timers.NextDeadline(next);
  if (timeoutMs == INFINITE && !timer) {
    // Time alone can bring nothing: sleep until a socket or a signal does.
    PollWatches(-1);
    return;
  }
  std::uint64_t jump = timeoutMs == INFINITE ? next - now : timeoutMs;
  if (timer) jump = std::min(jump, next - now);
  AdvanceTestClock(static_cast<std::uint32_t>(std::max<std::uint64_t>(jump, 1)));
}

}  // namespace

int AddWatch(int fd, bool read, bool write, TWatchHandler handler) {
  const int id = NewId();
  Loop().Watches[id] = TWatch{fd, EventsFor(read, write), std::move(handler)};
  WatchesChanged();
  return id;
}

void SetWatch(int id, bool read, bool write) {
  auto it = Loop().Watches.find(id);
  if (it == Loop().Watches.end() || it->second.Removed) return;
  const short events = EventsFor(read, write);
  if (it->second.Events == events) return;
  it->second.Events = events;
  TLoop& loop = Loop();
  if (loop.PollSetStale) return;
  pollfd& entry = loop.PollFds[it->second.PollIndex];
  entry.fd = events != 0 ? it->second.Fd : -1;
  entry.events = events;
}

void RemoveWatch(int id) {
  TLoop& loop = Loop();
  auto it = loop.Watches.find(id);
  if (it == loop.Watches.end()) return;
  if (it->second.Running == 0) {
    loop.Watches.erase(it);
    WatchesChanged();
    return;
  }
  SetWatch(id, false, false);
  it->second.Removed = true;
}

int AddLoopTimer(TTickHandler tick) {
  const int id = NewId();
  Loop().Timers.Add(id, std::move(tick));
  return id;
}

void ArmLoopTimer(int id, std::uint32_t intervalMs) { Loop().Timers.Arm(id, intervalMs, LoopNow()); }

void RemoveLoopTimer(int id) { Loop().Timers.Remove(id); }

void RebaseLoopTimers(std::uint64_t oldNow, std::uint64_t newNow) {
  Loop().Timers.Rebase(oldNow, newNow);
}

void PostCall(TPostedCall call) {
  if (call) Loop().Posted.push_back(std::move(call));
}

int AddFlushHook(TPostedCall flush) {
  const int id = NewId();
  Loop().FlushHooks.Add(id, std::move(flush));
  return id;
}

void RemoveFlushHook(int id) { Loop().FlushHooks.Remove(id); }

void ProcessMessages() {
  RunPostedCalls();
  DispatchReadyWatches();
  DispatchDueTimers();
}

void WaitForMessages(std::uint32_t timeoutMs) {
  RunFlushHooks();
  if (TestClockActive())
    WaitVirtual(timeoutMs);
  else
    WaitReal(timeoutMs);
}

void Quit() { Loop().QuitFlag = true; }
bool QuitRequested() { return Loop().QuitFlag; }
void ClearQuit() { Loop().QuitFlag = false; }

}  // namespace platform
