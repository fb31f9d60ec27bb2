#include "state/gateway_state.h"

#include <gtest/gtest.h>

#include "state/screen_name.h"

#include <string>

namespace state {
namespace {

class GatewayState : public ::testing::Test {
 protected:
  TBuddyList Table;

  void ExpectTableSize(std::int32_t entries) {
    EXPECT_EQ(Table.BuddyLast, entries - 1);
    EXPECT_EQ(Table.BuddyTable.size(), static_cast<std::size_t>(entries));
  }

  // Every field differs from entry to entry, so a field left behind shows.
  void AppendNumbered(int n) {
    const std::string k = std::to_string(n);
    Table.AppendBuddyEntry("buddy" + k, "w" + k, "s" + k, "i" + k, "c" + k, n % 2 == 1);
    Table.BuddyTable.back().OnlineFlag = "o" + k;
  }

  void ExpectNumbered(std::int32_t index, int n) {
    const buddy_rec& b = Table.BuddyTable.at(static_cast<std::size_t>(index));
    const std::string k = std::to_string(n);
    EXPECT_EQ(b.BuddyName, "buddy" + k);
    EXPECT_EQ(b.OnlineFlag, "o" + k);
    EXPECT_EQ(b.WarningLevel, "w" + k);
    EXPECT_EQ(b.SignonTime, "s" + k);
    EXPECT_EQ(b.IdleTime, "i" + k);
    EXPECT_EQ(b.UserClass, "c" + k);
    EXPECT_EQ(b.AwayFlag, n % 2 == 1);
  }
};

TEST(RoastingString, IsTheProtocolsText) { EXPECT_EQ(std::string(RoastingString), "Tic/Toc"); }

TEST_F(GatewayState, FindBuddyTakesTheSameUserBlanksAndAsciiCaseAsideAndTheFirstMatch) {
  EXPECT_EQ(Table.FindBuddy("anyone"), -1);
  for (const char* name : {"bob", "Alice", "BOB", "Ed Smith", "\xE9va"}) Table.AppendBuddyEntry(name, "0", "0", "0", "", false);
  struct Case { const char* name; std::int32_t expected; };
  const Case cases[] = {
      {"bob", 0},        {"BOB", 0},         {"b o b", 0},     {"alice", 1}, {"ED SMITH", 3}, {"EdSmith", 3},
      {"Ed Smith ", 3},  {" e d s m i t h", 3}, {"\xE9VA", 4}, {"\xC9VA", -1}, {"", -1},     {"bo", -1},
      {"Ed_Smith", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Table.FindBuddy(c.name), c.expected) << c.name;
}

// The index beside the table follows every change: each lookup gives what a
// walk over the table from its start would.
TEST_F(GatewayState, FindBuddyStaysRightThroughAppendsRenamesAndDeletes) {
  const auto expectLikeAWalk = [this](const char* step) {
    for (const char* name : {"ann", "bob", "carl", "dora", "ed", "nobody"}) {
      std::int32_t walked = -1;
      for (std::size_t i = 0; i < Table.BuddyTable.size() && walked < 0; ++i) {
        if (NormalizeScreenName(Table.BuddyTable[i].BuddyName) == NormalizeScreenName(name)) {
          walked = static_cast<std::int32_t>(i);
        }
      }
      EXPECT_EQ(Table.FindBuddy(name), walked) << step << ": " << name;
    }
  };
  for (const char* name : {"ann", "Bob", "carl", "B O B", "dora", "ann"}) Table.AppendBuddyEntry(name, "0", "0", "0", "", false);
  expectLikeAWalk("appended, with repeats");
  Table.DeleteBuddy(1);  // the first bob: the second takes over
  expectLikeAWalk("first of a repeated name deleted");
  Table.DeleteBuddy(0);  // the first ann
  expectLikeAWalk("front deleted");
  Table.SetBuddyName(0, "CARL");  // another spelling
  expectLikeAWalk("respelt");
  Table.SetBuddyName(0, "ed");  // another user
  expectLikeAWalk("renamed");
  Table.DeleteBuddy(static_cast<std::int32_t>(Table.BuddyTable.size()) - 1);
  expectLikeAWalk("last deleted");
  Table.DeleteAllBuddies();
  expectLikeAWalk("emptied");
  Table.AppendBuddyEntry("dora", "0", "0", "0", "", false);
  expectLikeAWalk("refilled");
}

TEST_F(GatewayState, AppendedEntryHasItsFieldsAndAnEmptyOnlineFlag) {
  EXPECT_EQ(Table.AppendBuddyEntry("Pal", "0", "0", "0", "", false), 0);
  EXPECT_EQ(Table.AppendBuddyEntry("Other", "10", "1700000000", "5", " OU", true), 1);
  ExpectTableSize(2);
  const buddy_rec& configured = Table.BuddyTable[0];
  EXPECT_EQ(configured.OnlineFlag, "");
  EXPECT_FALSE(IsOnline(configured));
  const buddy_rec& present = Table.BuddyTable[1];
  EXPECT_EQ(present.BuddyName, "Other");
  EXPECT_EQ(present.WarningLevel, "10");
  EXPECT_EQ(present.SignonTime, "1700000000");
  EXPECT_EQ(present.IdleTime, "5");
  EXPECT_EQ(present.UserClass, " OU");
  EXPECT_TRUE(present.AwayFlag);
  EXPECT_EQ(present.OnlineFlag, "");
  EXPECT_TRUE(IsOnline(present));
}

TEST_F(GatewayState, DeleteBuddyMovesAllSevenFieldsDown) {
  for (int n = 0; n < 3; ++n) AppendNumbered(n);
  Table.DeleteBuddy(0);
  ExpectTableSize(2);
  ExpectNumbered(0, 1);
  ExpectNumbered(1, 2);

  AppendNumbered(3);
  Table.DeleteBuddy(1);
  ExpectTableSize(2);
  ExpectNumbered(0, 1);
  ExpectNumbered(1, 3);

  Table.DeleteBuddy(1);  // the last entry: nothing moves
  ExpectTableSize(1);
  ExpectNumbered(0, 1);
}

TEST_F(GatewayState, DeleteBuddyOutsideTheTableDoesNothing) {
  Table.DeleteBuddy(0);
  ExpectTableSize(0);
  for (int n = 0; n < 2; ++n) AppendNumbered(n);
  for (std::int32_t index : {-1, 2, 100, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    Table.DeleteBuddy(index);
    ExpectTableSize(2);
  }
  ExpectNumbered(0, 0);
  ExpectNumbered(1, 1);
}

TEST_F(GatewayState, DeleteAllBuddiesEmptiesLikeRepeatedDeletes) {
  Table.DeleteAllBuddies();
  ExpectTableSize(0);
  for (int n = 0; n < 5; ++n) AppendNumbered(n);
  Table.DeleteAllBuddies();
  ExpectTableSize(0);
  EXPECT_EQ(Table.FindBuddy("buddy0"), -1);
  EXPECT_EQ(Table.AppendBuddyEntry("again", "0", "0", "0", "", false), 0);
}

TEST(BuddyPresence, OnlineUnlessTheSignonTimeIsExactlyZero) {
  struct Case { const char* signon; bool online; };
  const Case cases[] = {{"0", false}, {"1700000000", true}, {"", true}, {"00", true}, {" 0", true}};
  for (const Case& c : cases) {
    buddy_rec buddy;
    buddy.SignonTime = c.signon;
    EXPECT_EQ(IsOnline(buddy), c.online) << '"' << c.signon << '"';
  }
}

TEST(BuddyPresence, AwayOnlyForThreeCharactersWithoutATrailingBlank) {
  struct Case { const char* userClass; bool away; };
  const Case cases[] = {
      {" O", false}, {" OU", true}, {" O ", false}, {"   ", false}, {"abc", true},
      {"ab", false}, {"", false},   {"a b", true},  {" OUX", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAwayClass(c.userClass), c.away) << '"' << c.userClass << '"';
}

}  // namespace
}  // namespace state
