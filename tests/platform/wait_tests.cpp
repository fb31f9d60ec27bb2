// WaitWithMessages: strictly more than the given time on the wrapping tick
// count, with the thread's messages dispatched meanwhile and no busy spinning.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/timer.h"
#include "testing/raw_socket.h"

namespace {

class TestClock : public testing::Test {
 protected:
  void TearDown() override { platform::ClearTestClock(); }
};

std::uint32_t Elapsed(std::uint32_t start) { return platform::GetTickCount() - start; }

TEST_F(TestClock, ZeroMillisecondsWaitsForTheTickCountToAdvance) {
  platform::SetTestClock(5000);
  const std::uint32_t start = platform::GetTickCount();
  platform::WaitWithMessages(0);
  EXPECT_GE(Elapsed(start), 1u);
  EXPECT_LT(Elapsed(start), 50u);
}

TEST_F(TestClock, WaitAcrossTheCounterWrapLastsAsLongAsAnyOther) {
  for (const std::uint32_t startTick : {0x7FFFFFF0u, 0xFFFFFFFFu - 30u, 0xFFFFFFFFu}) {
    platform::SetTestClock(startTick);
    const std::uint32_t start = platform::GetTickCount();
    platform::WaitWithMessages(100);
    EXPECT_GT(Elapsed(start), 100u) << startTick;
    EXPECT_LT(Elapsed(start), 150u) << startTick;
  }
}

TEST_F(TestClock, MessagesAndTimersRunDuringTheWait) {
  platform::SetTestClock(1000);
  bool posted = false;
  int ticks = 0;
  platform::TTimer timer(nullptr);
  timer.SetInterval(30);
  timer.OnTimer = [&ticks] { ++ticks; };
  platform::PostCall([&posted] { posted = true; });

  platform::WaitWithMessages(100);

  EXPECT_TRUE(posted);
  EXPECT_EQ(ticks, 3);
}

TEST(RealClock, WaitSleepsInsteadOfSpinning) {
  // The process's CPU time: std::clock counts wall time on Windows.
  const double cpuStart = systemtest::ProcessCpuMs();
  const auto wallStart = std::chrono::steady_clock::now();
  platform::WaitWithMessages(200);
  const double cpuMs = systemtest::ProcessCpuMs() - cpuStart;
  const auto wallMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_GE(wallMs, 200);
  EXPECT_LT(cpuMs, 100.0);
}

}  // namespace
