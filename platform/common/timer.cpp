#include "platform/timer.h"

#include "loop_core.h"

namespace platform {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  FId = AddLoopTimer([this] {
    // Copied: the handler may free this timer.
    const std::function<void()> tick = OnTimer;
    if (tick) tick();
  });
  ArmLoopTimer(FId, FEnabled ? FInterval : 0);
}

TTimer::~TTimer() { RemoveLoopTimer(FId); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;  // an enabled timer keeps its count
  FEnabled = enabled;
  ArmLoopTimer(FId, FEnabled ? FInterval : 0);
}

void TTimer::SetInterval(std::uint32_t ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  if (FEnabled) ArmLoopTimer(FId, FInterval);
}

}  // namespace platform
