#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/clock.h"

namespace {

std::vector<std::int32_t> Draws(std::int32_t range, int count) {
  std::vector<std::int32_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(platform::Random(range));
  return draws;
}

TEST(Random, DrawsCoverTheWholeRangeAndNothingOutsideIt) {
  platform::Randomize();
  const std::vector<std::int32_t> draws = Draws(3, 300);
  EXPECT_EQ(std::set<std::int32_t>(draws.begin(), draws.end()), (std::set<std::int32_t>{0, 1, 2}));
  for (const std::int32_t range : {0, 1, -5}) EXPECT_EQ(platform::Random(range), 0) << range;
  for (const std::int32_t draw : Draws(65534, 1000)) {
    EXPECT_GE(draw, 0);
    EXPECT_LT(draw, 65534);
  }
}

// Seeded from the clock: under the test clock the same moment gives the same
// numbers, so a test of a sequence number is repeatable, and another moment others.
TEST(Random, TheSeedFollowsTheClock) {
  platform::SetTestClock(123456);
  platform::Randomize();
  const std::vector<std::int32_t> first = Draws(65534, 8);
  platform::Randomize();
  EXPECT_EQ(Draws(65534, 8), first);
  platform::AdvanceTestClock(1);
  platform::Randomize();
  EXPECT_NE(Draws(65534, 8), first);
  platform::ClearTestClock();
}

}  // namespace
