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

TEST(ScreenName, SameUserWhateverBlanksAndCase) {
  EXPECT_TRUE(SameScreenName("Bob Smith", "BOBSMITH"));
  EXPECT_TRUE(SameScreenName("b o b", "Bob"));
  EXPECT_FALSE(SameScreenName("bob", "bobby"));
  EXPECT_FALSE(SameScreenName("bob_", "bob"));
}

}  // namespace
}  // namespace state
