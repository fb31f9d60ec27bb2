#include "loop_core.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/error_box.h"

namespace platform {
namespace {

constexpr char UnknownExceptionText[] = "Unknown exception";

struct THandlerNesting {
  std::int32_t Depth = 0;
  std::int32_t Deepest = 0;
};

THandlerNesting& Nesting() {
  static THandlerNesting nesting;
  return nesting;
}

}  // namespace

void RunLoopHandler(const std::function<void()>& handler) {
  THandlerNesting& nesting = Nesting();
  nesting.Deepest = std::max(nesting.Deepest, ++nesting.Depth);
  RunGuarded(handler);
  --nesting.Depth;
}

std::int32_t DeepestHandlerNesting() { return Nesting().Deepest; }

void ResetDeepestHandlerNesting() { Nesting().Deepest = Nesting().Depth; }

void RunGuarded(const std::function<void()>& handler) {
  try {
    if (handler) handler();
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox(UnknownExceptionText);
  }
}

std::vector<TLoopTimers::TTimer>::iterator TLoopTimers::Place(int id) {
  return std::lower_bound(FTimers.begin(), FTimers.end(), id,
                          [](const TTimer& timer, int wanted) { return timer.Id < wanted; });
}

TLoopTimers::TTimer* TLoopTimers::Find(int id) {
  const auto it = Place(id);
  return it != FTimers.end() && it->Id == id ? &*it : nullptr;
}

void TLoopTimers::Add(int id, TTickHandler tick) {
  // Ids grow, so the place is the end but after a wrap.
  const auto it = Place(id);
  if (it != FTimers.end() && it->Id == id) {
    it->Tick = std::move(tick);
    return;
  }
  TTimer timer;
  timer.Id = id;
  timer.Tick = std::move(tick);
  FTimers.insert(it, std::move(timer));
}

bool TLoopTimers::Arm(int id, std::uint32_t intervalMs, std::uint64_t now) {
  TTimer* timer = Find(id);
  if (timer == nullptr) return false;
  timer->Armed = intervalMs != 0;
  timer->Interval = intervalMs;
  timer->Deadline = now + intervalMs;
  return true;
}

bool TLoopTimers::Remove(int id) {
  const auto it = Place(id);
  if (it == FTimers.end() || it->Id != id) return false;
  FTimers.erase(it);
  return true;
}

void TLoopTimers::Rebase(std::uint64_t oldNow, std::uint64_t newNow) {
  for (TTimer& timer : FTimers) {
    const std::uint64_t left = timer.Deadline > oldNow ? timer.Deadline - oldNow : 0;
    timer.Deadline = newNow + left;
  }
}

bool TLoopTimers::NextDeadline(std::uint64_t& deadline) const {
  bool found = false;
  for (const TTimer& timer : FTimers) {
    if (!timer.Armed) continue;
    if (!found || timer.Deadline < deadline) deadline = timer.Deadline;
    found = true;
  }
  return found;
}

bool TLoopTimers::Due(std::uint64_t now) const {
  std::uint64_t deadline = 0;
  return NextDeadline(deadline) && deadline <= now;
}

void TLoopTimers::DispatchDue(const std::function<void(const TTickHandler&)>& run) {
  const std::uint64_t now = LoopNow();
  std::vector<std::pair<std::uint64_t, int>> due;
  for (const TTimer& timer : FTimers)
    if (timer.Armed && timer.Deadline <= now) due.emplace_back(timer.Deadline, timer.Id);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    // Found again each time: an earlier tick may have added or removed timers.
    TTimer* timer = Find(entry.second);
    if (timer == nullptr || !timer->Armed || timer->Deadline > LoopNow()) continue;
    timer->Deadline = LoopNow() + timer->Interval;
    TTickHandler tick = timer->Tick;  // the tick may free its own timer
    run(tick);
  }
}

void TFlushHooks::Add(int id, TPostedCall flush) {
  if (flush) FHooks.push_back(THook{id, std::move(flush)});
}

void TFlushHooks::Remove(int id) {
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [id](const THook& hook) { return hook.Id == id; }),
               FHooks.end());
}

void TFlushHooks::Run() {
  if (FHooks.empty() || FRunning) return;
  FRunning = true;
  // By index and id: a hook may remove itself or another one.
  for (std::size_t i = 0; i < FHooks.size(); ++i) {
    const TPostedCall flush = FHooks[i].Flush;
    RunGuarded(flush);
  }
  FRunning = false;
}

}  // namespace platform
