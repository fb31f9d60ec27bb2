#include "state/screen_name.h"

#include <gtest/gtest.h>

namespace state {
namespace {

TEST(ScreenName, NormalFormDropsBlanksAndLowersAsciiOnly) {
  struct Case { const char* name; const char* normal; };
  const Case cases[] = {
      {"Bob Smith", "bobsmith"}, {" lead  trail ", "leadtrail"}, {"", ""}, {"   ", ""},
      {"MiXeD42", "mixed42"},    {"caf\xC9", "caf\xC9"},          {"a\tb", "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeScreenName(c.name), c.normal) << c.name;
}

// The letters' range is A to Z, no wider and no narrower: the bytes on
// either side of it and of a to z stay as they are.
TEST(ScreenName, OnlyTheLettersAToZAreLowered) {
  EXPECT_EQ(NormalizeScreenName("@AZ[`az{"), "@az[`az{");
  EXPECT_EQ(NormalizeScreenName("A"), "a");
  EXPECT_EQ(NormalizeScreenName("Z"), "z");
  EXPECT_TRUE(SameScreenName("ZAZ", "zaz"));
  EXPECT_FALSE(SameScreenName("@", "`"));
  EXPECT_FALSE(SameScreenName("[", "{"));
}

TEST(ScreenName, SameUserWhateverBlanksAndCase) {
  EXPECT_TRUE(SameScreenName("Bob Smith", "BOBSMITH"));
  EXPECT_TRUE(SameScreenName("b o b", "Bob"));
  EXPECT_FALSE(SameScreenName("bob", "bobby"));
  EXPECT_FALSE(SameScreenName("bob_", "bob"));
  // Either side may end first, or in blanks.
  EXPECT_FALSE(SameScreenName("bobby", "bob"));
  EXPECT_TRUE(SameScreenName("bob  ", " bob"));
  EXPECT_TRUE(SameScreenName("", "   "));
  EXPECT_FALSE(SameScreenName("", "a"));
  EXPECT_FALSE(SameScreenName("a ", ""));
}

}  // namespace
}  // namespace state
