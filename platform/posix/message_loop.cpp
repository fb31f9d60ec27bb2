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
#include "platform/clock.h"
#include "platform/error_box.h"

namespace platform {
namespace {

constexpr char UnknownExceptionText[] = "Unknown exception";

struct TWatch {
  int Fd = -1;
  short Events = 0;
  TWatchHandler Handler;
};

struct TLoopTimer {
  bool Armed = false;
  std::uint32_t Interval = 0;
  std::uint64_t Deadline = 0;
  TTickHandler Tick;
};

struct TLoop {
  std::map<int, TWatch> Watches;
  std::map<int, TLoopTimer> Timers;
  std::deque<TPostedCall> Posted;
  int NextId = 1;
  bool QuitFlag = false;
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

struct TPollSet {
  std::vector<pollfd> Fds;
  std::vector<int> Ids;
};

TPollSet BuildPollSet() {
  TPollSet set;
  for (const auto& [id, watch] : Loop().Watches) {
    if (watch.Events == 0) continue;
    set.Fds.push_back(pollfd{watch.Fd, watch.Events, 0});
    set.Ids.push_back(id);
  }
  return set;
}

// Number of ready descriptors; 0 on timeout or an interrupted poll.
int PollWatches(int timeoutMs) {
  TPollSet set = BuildPollSet();
  const int ready = poll(set.Fds.data(), static_cast<nfds_t>(set.Fds.size()), timeoutMs);
  return ready > 0 ? ready : 0;
}

bool HasWatches() {
  for (const auto& entry : Loop().Watches)
    if (entry.second.Events != 0) return true;
  return false;
}

bool NextDeadline(std::uint64_t& deadline) {
  bool found = false;
  for (const auto& entry : Loop().Timers) {
    const TLoopTimer& timer = entry.second;
    if (!timer.Armed) continue;
    if (!found || timer.Deadline < deadline) deadline = timer.Deadline;
    found = true;
  }
  return found;
}

bool TimerDue() {
  std::uint64_t deadline = 0;
  return NextDeadline(deadline) && deadline <= LoopNow();
}

bool PendingNow() { return !Loop().Posted.empty() || TimerDue() || PollWatches(0) > 0; }

int ClampTimeout(std::uint64_t ms) { return ms > INT_MAX ? INT_MAX : static_cast<int>(ms); }

void RunPostedCalls() {
  TLoop& loop = Loop();
  // Only what was posted before this pass: a call that posts itself again
  // must not keep the pass from ending.
  std::size_t count = loop.Posted.size();
  while (count-- > 0 && !loop.Posted.empty()) {
    TPostedCall call = std::move(loop.Posted.front());
    loop.Posted.pop_front();
    RunGuarded(call);
  }
}

void DispatchReadyWatches() {
  TPollSet set = BuildPollSet();
  if (set.Fds.empty()) return;
  if (poll(set.Fds.data(), static_cast<nfds_t>(set.Fds.size()), 0) <= 0) return;
  bool ranHandler = false;
  for (std::size_t i = 0; i < set.Fds.size(); ++i) {
    if (set.Fds[i].revents == 0) continue;
    auto it = Loop().Watches.find(set.Ids[i]);
    if (it == Loop().Watches.end() || it->second.Fd != set.Fds[i].fd || it->second.Events == 0)
      continue;
    pollfd now = set.Fds[i];
    // A handler that ran before this one may have consumed the readiness (a
    // nested dispatch) or changed the interest: ask again.
    if (ranHandler) {
      now = pollfd{it->second.Fd, it->second.Events, 0};
      if (poll(&now, 1, 0) <= 0 || now.revents == 0) continue;
    }
    TWatchHandler handler = it->second.Handler;  // the handler may remove its own watch
    const unsigned ready = ReadyFrom(now.revents);
    ranHandler = true;
    RunGuarded([&handler, ready] { handler(ready); });
  }
}

void DispatchDueTimers() {
  TLoop& loop = Loop();
  const std::uint64_t now = LoopNow();
  std::vector<std::pair<std::uint64_t, int>> due;
  for (const auto& [id, timer] : loop.Timers)
    if (timer.Armed && timer.Deadline <= now) due.emplace_back(timer.Deadline, id);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    auto it = loop.Timers.find(entry.second);
    if (it == loop.Timers.end() || !it->second.Armed || it->second.Deadline > LoopNow()) continue;
    it->second.Deadline = LoopNow() + it->second.Interval;
    TTickHandler tick = it->second.Tick;  // the tick may free its own timer
    RunGuarded(tick);
  }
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
    if (NextDeadline(next)) {
      const int untilTimer = ClampTimeout(next - now);
      wait = wait < 0 ? untilTimer : std::min(wait, untilTimer);
    }
    if (PollWatches(wait) > 0) return;
    // A timeout or a signal: look at the clock and the queue again.
  }
}

void WaitVirtual(std::uint32_t timeoutMs) {
  if (PendingNow()) return;
  if (HasWatches() && PollWatches(ClampTimeout(TestClockGraceMs())) > 0) return;
  const std::uint64_t now = LoopNow();
  std::uint64_t next = 0;
  const bool timer = NextDeadline(next);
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
  return id;
}

void SetWatch(int id, bool read, bool write) {
  auto it = Loop().Watches.find(id);
  if (it != Loop().Watches.end()) it->second.Events = EventsFor(read, write);
}

void RemoveWatch(int id) { Loop().Watches.erase(id); }

int AddLoopTimer(TTickHandler tick) {
  const int id = NewId();
  Loop().Timers[id].Tick = std::move(tick);
  return id;
}

void ArmLoopTimer(int id, std::uint32_t intervalMs) {
  auto it = Loop().Timers.find(id);
  if (it == Loop().Timers.end()) return;
  it->second.Armed = intervalMs != 0;
  it->second.Interval = intervalMs;
  it->second.Deadline = LoopNow() + intervalMs;
}

void RemoveLoopTimer(int id) { Loop().Timers.erase(id); }

void RebaseLoopTimers(std::uint64_t oldNow, std::uint64_t newNow) {
  for (auto& entry : Loop().Timers) {
    TLoopTimer& timer = entry.second;
    const std::uint64_t left = timer.Deadline > oldNow ? timer.Deadline - oldNow : 0;
    timer.Deadline = newNow + left;
  }
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    if (handler) handler();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox(UnknownExceptionText);
  }
}

void PostCall(TPostedCall call) {
  if (call) Loop().Posted.push_back(std::move(call));
}

void ProcessMessages() {
  RunPostedCalls();
  DispatchReadyWatches();
  DispatchDueTimers();
}

void WaitForMessages(std::uint32_t timeoutMs) {
  if (TestClockActive())
    WaitVirtual(timeoutMs);
  else
    WaitReal(timeoutMs);
}

void Run() {
  TLoop& loop = Loop();
  while (!loop.QuitFlag) {
    ProcessMessages();
    if (loop.QuitFlag) break;
    WaitForMessages(INFINITE);
  }
}

void Quit() { Loop().QuitFlag = true; }
bool QuitRequested() { return Loop().QuitFlag; }
void ClearQuit() { Loop().QuitFlag = false; }

bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  const std::uint64_t start = LoopNow();
  for (;;) {
    if (done()) return true;
    ProcessMessages();
    if (done()) return true;
    const std::uint64_t elapsed = LoopNow() - start;
    if (elapsed >= timeoutMs) return false;
    WaitForMessages(static_cast<std::uint32_t>(timeoutMs - elapsed));
  }
}

}  // namespace platform
