#include "state/vbasic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace state {
namespace {

TEST(VBasic, PosFromSearchesFromStartAndCountsFromTheBeginning) {
  struct Case { std::int64_t start; const char* text; const char* needle; std::size_t expected; };
  const Case cases[] = {
      {3, "abcabc", "a", 4}, {7, "abcabc", "a", 0}, {1, "abcabc", "a", 1}, {4, "abcabc", "a", 4},
      {5, "abcabc", "a", 0}, {2, "abcabc", "bc", 2}, {3, "abc", "c", 3},   {4, "abc", "c", 0},
      {0, "abc", "a", 1},    {-9, "abc", "a", 1},    {2, "abc", "", 0},    {1, "", "a", 0},
      {3, "abc", "cd", 0},   {std::numeric_limits<std::int64_t>::max(), "abc", "a", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosFrom(c.start, c.text, c.needle), c.expected) << c.start << " " << c.text << " " << c.needle;
  }
}

TEST(VBasic, CopyFromGivesTheRest) {
  struct Case { std::int64_t start; const char* expected; };
  const Case cases[] = {{1, "abc"}, {2, "bc"}, {3, "c"}, {4, ""}, {0, "abc"}, {-3, "abc"},
                        {std::numeric_limits<std::int64_t>::max(), ""}};
  for (const Case& c : cases) EXPECT_EQ(CopyFrom("abc", c.start), c.expected) << c.start;
  EXPECT_EQ(CopyFrom("", 1), "");
}

}  // namespace
}  // namespace state
