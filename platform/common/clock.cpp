#include "platform/clock.h"

#include <random>

#include "clock_source.h"
#include "loop_core.h"

namespace platform {
namespace {

constexpr std::uint32_t DefaultGraceMs = 20;

struct TClockState {
  bool Test = false;
  std::uint64_t Virtual = 0;
  std::uint32_t GraceMs = DefaultGraceMs;
  std::mt19937 Generator;
};

TClockState& Clock() {
  static TClockState* state = new TClockState;
  return *state;
}

}  // namespace

std::uint64_t LoopNow() {
  const TClockState& clock = Clock();
  return clock.Test ? clock.Virtual : RealMs();
}

std::uint32_t TestClockGraceMs() { return Clock().GraceMs; }

std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(LoopNow()); }

void SetTestClock(std::uint32_t startTick) {
  const std::uint64_t oldNow = LoopNow();
  TClockState& clock = Clock();
  clock.Test = true;
  clock.Virtual = startTick;
  RebaseLoopTimers(oldNow, clock.Virtual);
}

void AdvanceTestClock(std::uint32_t ms) {
  TClockState& clock = Clock();
  if (clock.Test) clock.Virtual += ms;
}

void ClearTestClock() {
  TClockState& clock = Clock();
  if (!clock.Test) return;
  const std::uint64_t oldNow = clock.Virtual;
  clock.Test = false;
  RebaseLoopTimers(oldNow, RealMs());
}

bool TestClockActive() { return Clock().Test; }

void SetTestClockGrace(std::uint32_t realMs) { Clock().GraceMs = realMs; }

void Randomize() {
  TClockState& clock = Clock();
  std::uint64_t seed = LoopNow();
  if (!clock.Test) {
    // Two start-ups in the same millisecond still get different numbers.
    seed = seed * 1000003u ^ SeedNoise();
  }
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  clock.Generator.seed(sequence);
}

std::int32_t Random(std::int32_t range) {
  if (range <= 1) return 0;
  std::uniform_int_distribution<std::int32_t> pick(0, range - 1);
  return pick(Clock().Generator);
}

}  // namespace platform
