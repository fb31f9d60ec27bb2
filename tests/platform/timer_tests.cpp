#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "loop_fixture.h"
#include "platform/component.h"
#include "platform/timer.h"

namespace {

using platform_test::LoopTest;
using Timer = LoopTest;

TEST_F(Timer, RepeatsWhileEnabledAndASelfDisablingTimerTicksOnce) {
  platform::SetTestClock(5000);
  std::vector<std::uint32_t> repeating, oneShot;
  platform::TTimer every(nullptr);
  every.SetInterval(100);
  every.OnTimer = [&] { repeating.push_back(platform::GetTickCount()); };
  platform::TTimer once(nullptr);
  once.SetEnabled(false);
  once.OnTimer = [&] {
    once.SetEnabled(false);
    oneShot.push_back(platform::GetTickCount());
  };
  once.SetInterval(250);
  once.SetEnabled(true);

  Until([] { return false; }, 1000);
  EXPECT_EQ(repeating, (std::vector<std::uint32_t>{5100, 5200, 5300, 5400, 5500, 5600, 5700, 5800,
                                                   5900, 6000}));
  EXPECT_EQ(oneShot, (std::vector<std::uint32_t>{5250}));
}

TEST_F(Timer, EnablingAnEnabledTimerDoesNotRestartItsInterval) {
  platform::SetTestClock(0);
  std::vector<std::uint32_t> ticks;
  platform::TTimer timer(nullptr);
  timer.SetEnabled(false);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    ticks.push_back(platform::GetTickCount());
  };
  timer.SetInterval(7000);
  timer.SetEnabled(true);
  Until([] { return false; }, 3000);
  timer.SetEnabled(true);  // a second sign-on within the interval
  Until([&] { return !ticks.empty(); }, 10000);
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{7000}));

  // A new interval, by contrast, counts from now; the same one changes nothing.
  timer.SetEnabled(true);
  Until([] { return false; }, 1000);
  timer.SetInterval(500);
  Until([&] { return ticks.size() == 2; }, 10000);
  EXPECT_EQ(ticks.back(), 8500u);
  timer.SetEnabled(true);
  Until([] { return false; }, 400);
  timer.SetInterval(500);
  Until([&] { return ticks.size() == 3; }, 10000);
  EXPECT_EQ(ticks.back(), 9000u);

  // Interval 0 stops the ticks and leaves the timer enabled; a new interval starts it again.
  timer.SetEnabled(true);
  timer.SetInterval(0);
  Until([] { return false; }, 2000);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_TRUE(timer.Enabled());
  timer.SetInterval(100);
  Until([&] { return ticks.size() == 4; }, 10000);
  EXPECT_EQ(ticks.back(), 11100u);
}

TEST_F(Timer, DisabledOrFreedTimersNeverTickAndAnOwnerFreesItsTimers) {
  platform::SetTestClock(0);
  int ticks = 0;
  auto* owner = new platform::TComponent(nullptr);
  auto* owned = new platform::TTimer(owner);
  owned->SetInterval(10);
  owned->OnTimer = [&] { ++ticks; };
  platform::TTimer disabled(nullptr);
  disabled.SetInterval(10);
  disabled.OnTimer = [&] { ++ticks; };
  disabled.SetEnabled(false);
  platform::TTimer zero(nullptr);
  zero.SetInterval(0);
  zero.OnTimer = [&] { ++ticks; };

  // Due but not yet dispatched when its owner goes.
  platform::AdvanceTestClock(50);
  ASSERT_EQ(owner->Components().size(), 1u);
  delete owner;
  Until([] { return false; }, 1000);
  EXPECT_EQ(ticks, 0);
}

TEST_F(Timer, ATimerFreedOrDisabledByAnEarlierTickInTheSamePassDoesNotTick) {
  platform::SetTestClock(0);
  std::vector<int> fired;
  auto* second = new platform::TTimer(nullptr);
  platform::TTimer third(nullptr);
  platform::TTimer first(nullptr);
  second->SetInterval(20);
  second->OnTimer = [&] { fired.push_back(2); };
  third.SetInterval(30);
  third.OnTimer = [&] { fired.push_back(3); };
  first.SetInterval(10);
  first.OnTimer = [&] {
    fired.push_back(1);
    first.SetEnabled(false);
    delete second;
    third.SetEnabled(false);
  };
  platform::AdvanceTestClock(100);  // all three due at once
  platform::ProcessMessages();
  EXPECT_EQ(fired, (std::vector<int>{1}));
}

// Many timers made and freed in any order, some inside a tick: each one that
// lives ticks at its own deadline, the earliest first, and no freed one does.
TEST_F(Timer, ManyTimersMadeAndFreedInAnyOrderEachTickAtTheirOwnDeadline) {
  platform::SetTestClock(0);
  std::vector<std::pair<std::uint32_t, int>> fired;
  std::vector<std::unique_ptr<platform::TTimer>> timers(24);
  const auto make = [&](int number, std::uint32_t interval) {
    auto timer = std::make_unique<platform::TTimer>(nullptr);
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->OnTimer = [&fired, number, raw = timer.get()] {
      raw->SetEnabled(false);
      fired.emplace_back(platform::GetTickCount(), number);
    };
    timer->SetEnabled(true);
    return timer;
  };
  // Intervals out of the order of the timers' making.
  for (int i = 0; i < 24; ++i) timers[static_cast<std::size_t>(i)] = make(i, 10 + static_cast<std::uint32_t>((i * 7) % 24) * 10);
  for (int i = 0; i < 24; i += 3) timers[static_cast<std::size_t>(i)].reset();  // freed: the first, the middle, the last made
  std::unique_ptr<platform::TTimer> late;
  timers[1]->OnTimer = [&] {
    timers[1]->SetEnabled(false);
    fired.emplace_back(platform::GetTickCount(), 1);
    late = make(100, 5);  // made inside a tick, after every other
    timers[5].reset();    // one still waiting, freed by a tick
  };
  Until([] { return false; }, 400);

  std::vector<std::pair<std::uint32_t, int>> expected;
  for (int i = 0; i < 24; ++i)
    if (i % 3 != 0 && i != 5) expected.emplace_back(10 + static_cast<std::uint32_t>((i * 7) % 24) * 10, i);
  const std::uint32_t oneAt = 10 + 7 * 10;
  expected.emplace_back(oneAt + 5, 100);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fired, expected);
}

TEST_F(Timer, AWaitAcrossTheTickCounterWrapLastsAsLongAsAnyOther) {
  platform::SetTestClock(0xFFFFFFFFu - 2999);  // the counter wraps 3000 ms from now
  const std::uint32_t start = platform::GetTickCount();
  std::uint32_t firedAt = 0;
  platform::TTimer timer(nullptr);
  timer.SetInterval(7000);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    firedAt = platform::GetTickCount();
  };
  // The wait of a handler that keeps dispatching, on unsigned 32-bit differences.
  std::uint32_t elapsed = 0;
  while ((elapsed = platform::GetTickCount() - start) <= 10000) {
    platform::ProcessMessages();
    platform::WaitForMessages(10000 - elapsed + 1);
  }
  EXPECT_EQ(firedAt, 7000u - 3000u);
  EXPECT_EQ(platform::GetTickCount(), 10001u - 3000u);
}

TEST_F(Timer, ATimerTicksOnRealTimeToo) {
  int ticks = 0;
  // Read before the timer is armed: a millisecond may turn between the two.
  const std::uint32_t start = platform::GetTickCount();
  platform::TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.OnTimer = [&] { ++ticks; };
  EXPECT_TRUE(Until([&] { return ticks >= 3; }, 2000));
  EXPECT_GE(platform::GetTickCount() - start, 15u);
}

}  // namespace
