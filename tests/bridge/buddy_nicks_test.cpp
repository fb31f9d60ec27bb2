// The nick table's one index by the nick's key, and the entry a buddy's record
// keeps: where a name, a nick and a kept entry can point at the wrong user.

#include "bridge/buddy_nicks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bridge::TBuddyNicks;

// A user whose own nick is the number another was set apart with, a later
// spelling of each, and every nick found back by its key.
TEST(BuddyNicks, NicksAndNumbersUnderOneKeyStayWithTheirUsers) {
  TBuddyNicks nicks;
  const struct {
    const char* Name;
    const char* Nick;
  } users[] = {
      {"a_b", "a_b"},        {"a.b", "a_b_2"},  // set apart under the key of a_b
      {"a_b_2", "a_b_2_2"},  // its own nick is taken by a.b's
      {"A B_2", "AB_2"},     // another user: a blank is no underscore
      {"A-B", "A-B"},
  };
  for (const auto& user : users) EXPECT_EQ(nicks.NickFor(user.Name, true), user.Nick) << user.Name;
  // Other spellings of the same users keep their numbers.
  EXPECT_EQ(nicks.NickFor("A.B", true), "A_B_2");
  EXPECT_EQ(nicks.KnownNick("A_B_2"), "A_B_2_2");
  EXPECT_EQ(nicks.KnownNick("a_b2"), "");
  for (const auto& user : users) {
    const std::optional<std::string> holder = nicks.ScreenNameOf(user.Nick);
    ASSERT_TRUE(holder.has_value()) << user.Nick;
    EXPECT_EQ(*holder, user.Name);
  }
  EXPECT_FALSE(nicks.ScreenNameOf("a_b_3").has_value());
}

// A record's entry is a hint: one that is no entry, or another user's, gives
// the nick of the name and is set to the name's own entry.
TEST(BuddyNicks, AKeptEntryOfAnotherUserIsNotTaken) {
  TBuddyNicks nicks;
  std::uint32_t carol = TBuddyNicks::NoEntry;
  std::uint32_t dave = TBuddyNicks::NoEntry;
  EXPECT_EQ(nicks.BuddyNick("Carol", carol), "Carol");
  EXPECT_EQ(nicks.BuddyNick("dave", dave), "dave");
  ASSERT_NE(carol, dave);
  std::uint32_t kept = carol;
  EXPECT_EQ(nicks.BuddyNick("c a r o l", kept), "carol");  // the same user, spelt anew
  EXPECT_EQ(kept, carol);
  EXPECT_EQ(nicks.BuddyNick("DAVE", kept), "DAVE");  // carol's entry kept by dave's record
  EXPECT_EQ(kept, dave);
  kept = 12345;  // no entry at all
  EXPECT_EQ(nicks.BuddyNick("Carol", kept), "Carol");
  EXPECT_EQ(kept, carol);
  EXPECT_EQ(nicks.KnownNick("dave", carol), "dave");

  // After a sign-off an entry kept from before names nobody.
  nicks.Clear();
  EXPECT_EQ(nicks.KnownNick("Carol", carol), "");
  std::uint32_t again = dave;
  EXPECT_EQ(nicks.BuddyNick("erin", again), "erin");
  EXPECT_EQ(nicks.ScreenNameOf("erin"), std::optional<std::string>("erin"));
  EXPECT_FALSE(nicks.ScreenNameOf("dave").has_value());
}

// Forgotten correspondents give their places to new users: a numbered one's
// nick leaves the index with it, and a buddy's entry is never given away.
TEST(BuddyNicks, PlacesOfForgottenCorrespondentsAreReusedWithoutMixingUsers) {
  TBuddyNicks nicks;
  std::uint32_t buddy = TBuddyNicks::NoEntry;
  EXPECT_EQ(nicks.BuddyNick("x.y", buddy), "x_y");
  EXPECT_EQ(nicks.NickFor("x:y", false), "x_y_2");
  for (std::size_t i = 0; i < TBuddyNicks::CorrespondentLimit; ++i) nicks.NickFor("n" + std::to_string(i), false);
  EXPECT_FALSE(nicks.ScreenNameOf("x_y_2").has_value());
  EXPECT_EQ(nicks.ScreenNameOf("x_y"), std::optional<std::string>("x.y"));
  // New users take the freed places; the buddy's stays its own.
  for (std::size_t i = 0; i < 10; ++i) nicks.NickFor("m" + std::to_string(i), false);
  std::uint32_t kept = buddy;
  EXPECT_EQ(nicks.BuddyNick("X.Y", kept), "X_Y");
  EXPECT_EQ(kept, buddy);
  EXPECT_EQ(nicks.NickFor("x~y", false), "x_y_3");  // numbers once given are not tried again
  EXPECT_EQ(nicks.ScreenNameOf("m9"), std::optional<std::string>("m9"));
}

}  // namespace
