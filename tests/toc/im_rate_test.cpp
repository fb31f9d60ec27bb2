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

// The server as it documents its rule, written apart from the gateway's code:
// level := (level x 19 + ms since the last message) / 20, at most 6000; a
// message that takes it under 4000 is dropped.
struct TServerLevel {
  std::int64_t Level = 6000;
  bool Take(std::int64_t gap) {
    Level = (Level * 19 + gap) / 20;
    if (Level > 6000) Level = 6000;
    return Level >= 4000;
  }
};

TEST(ImRate, ABurstGoesAtTheSpacingFirstThenNoFasterThanTheLevelAllows) {
  // Worked by hand from the rule, keeping 300 above the drop level: the
  // spacing holds while the level falls 6000, 5750, 5487, 5262, 5048, 4845,
  // 4652, 4469; then 20 x 4300 - 19 x 4469 = 1089 ms brings it to 4300, where
  // each gap of 4300 ms keeps it.
  const std::vector<std::uint32_t> expected = {1000, 500, 1000, 1000, 1000, 1000, 1000, 1089, 4300, 4300, 4300};
  const std::vector<std::int64_t> levels = {5750, 5487, 5262, 5048, 4845, 4652, 4469, 4300, 4300, 4300, 4300};
  toc::TImRate rate;
  std::uint32_t now = 4294960000u;  // across the tick count's wrap
  TServerLevel server;
  std::vector<std::uint32_t> gaps;
  std::vector<std::int64_t> serverLevels;
  std::uint32_t last = 0;
  for (int i = 0; i < 60; ++i) {
    now = rate.EarliestSend(now);
    if (i > 0) {
      gaps.push_back(now - last);
      EXPECT_TRUE(server.Take(now - last)) << "the server dropped message " << i;
      serverLevels.push_back(server.Level);
    }
    rate.Sent(now);
    last = now;
  }
  EXPECT_EQ(std::vector<std::uint32_t>(gaps.begin(), gaps.begin() + 11), expected);
  EXPECT_EQ(std::vector<std::int64_t>(serverLevels.begin(), serverLevels.begin() + 11), levels);
  EXPECT_EQ(gaps.back(), 4300u);
  EXPECT_EQ(server.Level, 4300);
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
  // The server clears its limit only above 5100; the gateway waits for 5400,
  // from at most 3999: 20 x 5400 - 19 x 3999 = 32019 ms after the last one.
  EXPECT_EQ(next, 9000u + 32019u);
  TServerLevel server{3999};
  EXPECT_TRUE(server.Take(next - 9000));
  EXPECT_GT(server.Level, 5100);
  rate.Sent(next);
  EXPECT_EQ(rate.EarliestSend(next + 1000), next + 1000);
}

}  // namespace
