// The server's rate limit as the gateway keeps it: the earliest turn of each
// message never takes the server's level under its drop level, and a quiet
// conversation keeps the 1000/500/1000 ms spacing.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toc/im_rate.h"

namespace {

TEST(ImRate, TheLevelIsTheServersMovingAverage) {
  EXPECT_EQ(toc::NextRateLevel(6000, 1000), 5750);
  EXPECT_EQ(toc::NextRateLevel(5750, 500), 5487);
  // Never above the start, however long the gap.
  EXPECT_EQ(toc::NextRateLevel(5000, 4000000000LL), 6000);
  EXPECT_EQ(toc::NextRateLevel(4000, 0), 3800);
}

TEST(ImRate, ABurstGoesAtTheSpacingFirstThenNoFasterThanTheLevelAllows) {
  toc::TImRate rate;
  std::uint32_t now = 4294960000u;  // across the tick count's wrap
  std::int64_t serverLevel = toc::RateLevelStart;
  std::vector<std::uint32_t> gaps;
  std::uint32_t last = 0;
  for (int i = 0; i < 60; ++i) {
    now = rate.EarliestSend(now);
    if (i > 0) {
      gaps.push_back(now - last);
      serverLevel = toc::NextRateLevel(serverLevel, now - last);
    }
    EXPECT_GE(serverLevel, toc::RateLevelDrop + toc::TImRate::Margin) << i;
    rate.Sent(now);
    last = now;
  }
  EXPECT_EQ(gaps[0], 1000u);
  EXPECT_EQ(gaps[1], 500u);
  EXPECT_EQ(gaps[2], 1000u);
  // Steady state: just enough for the level to stay at its floor.
  EXPECT_NEAR(static_cast<double>(gaps.back()), 4300.0, 50.0);
}

TEST(ImRate, AHeldMessageSentByALateTimerStaysOnItsBurst) {
  // The queue's timer fires a little after the spacing ends; the held message
  // must still count as the burst's next, so the one after it gets 500 ms.
  toc::TImRate rate;
  rate.Sent(1000);
  rate.Sent(2003, true);
  EXPECT_EQ(rate.BurstCount(), 2);
  EXPECT_EQ(rate.EarliestSend(2100), 2503u);
  // Not held: as late, it starts a new burst.
  toc::TImRate fresh;
  fresh.Sent(1000);
  fresh.Sent(2003);
  EXPECT_EQ(fresh.BurstCount(), 1);
  EXPECT_EQ(fresh.EarliestSend(2100), 3003u);
}

TEST(ImRate, AQuietConversationStartsAgainAndADropWaitsForTheLevelToRecover) {
  toc::TImRate rate;
  rate.Sent(1000);
  EXPECT_EQ(rate.EarliestSend(1200), 2000u);
  rate.Sent(9000);  // long after: a new burst
  EXPECT_EQ(rate.BurstCount(), 1);
  EXPECT_EQ(rate.EarliestSend(9500), 10000u);

  rate.Dropped();
  const std::uint32_t next = rate.EarliestSend(10000);
  // The server clears its limit only above 5100: from under 4000 that takes a long gap.
  EXPECT_GT(toc::NextRateLevel(toc::RateLevelDrop - 1, next - 9000), toc::RateLevelClear);
  EXPECT_GT(next - 9000, 30000u);
  rate.Sent(next);
  EXPECT_EQ(rate.EarliestSend(next + 1000), next + 1000);
}

}  // namespace
