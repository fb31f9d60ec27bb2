// UPDATE_BUDDY through the scripted server: what the channel is told, and in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/gateway_state.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_lines.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

TEST(UpdateBuddy, TellsEachChangeOnceWithJoinAndPartAroundTheAwayActions) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn("m 1\ng Buddies\nb bob\n"));
  auto& server = session.Server();
  session.Client().ClearLines();

  server.SendUpdateBuddy("bob", true, "1700000000", " OU");  // configured, offline: joins, then is away
  server.SendUpdateBuddy("bob", true, "1700000000", " OU");  // nothing new
  server.SendUpdateBuddy("bob", false, "0", "   ");          // leaves: PART, then back
  server.SendUpdateBuddy("carol", true, "1700000100", " O ");  // today's server: a blank is not away
  server.SendUpdateBuddy("dave", true, "1700000200", " OU");   // new and away: told before the JOIN
  server.SendUpdateBuddy("erin", false, "0", "");              // new: joins whatever the flag says
  server.SendUpdateBuddy("carol", false, "0", "   ");          // today's departure: no away after the PART
  ASSERT_TRUE(session.Sync());

  const std::vector<std::string> expected = {
      BuddyJoin("bob"),  BuddyAction("bob", "is away."),  BuddyPart("bob"),  BuddyAction("bob", "is back."),
      BuddyJoin("carol"),
      BuddyAction("dave", "is away."), BuddyJoin("dave"), BuddyJoin("erin"), BuddyPart("carol"),
  };
  EXPECT_EQ(WithoutSyncReports(session.Client().Lines()), expected);

  const std::int32_t bob = support::Buddies().FindBuddy("BOB");
  ASSERT_GE(bob, 0);
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(bob)].SignonTime, "0");
  EXPECT_EQ(support::Buddies().BuddyLast, 3);
}

TEST(UpdateBuddy, OnlineFlagIsTheFirstCharacterOfItsField) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn("m 1\ng Buddies\nb bob\nb carol\n"));
  auto& server = session.Server();
  session.Client().ClearLines();
  server.SendMessage("UPDATE_BUDDY:bob:Tx:0:1700000000:0: O");   // "T" counts, its field goes
  server.SendMessage("UPDATE_BUDDY:carol:true:0:1700000000:0: O");  // "t" is not "T"
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(WithoutSyncReports(session.Client().Lines()), std::vector<std::string>{BuddyJoin("bob")});
  const state::buddy_rec& bob = support::Buddies().BuddyTable[static_cast<std::size_t>(support::Buddies().FindBuddy("bob"))];
  EXPECT_EQ(bob.SignonTime, "1700000000");
  EXPECT_EQ(bob.UserClass, " O");
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(support::Buddies().FindBuddy("carol"))].SignonTime, "1700000000");
}

TEST(UpdateBuddy, MissingFieldsAreEmptyAndNothingBreaks) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  server.SendMessage("UPDATE_BUDDY:");
  server.SendMessage("UPDATE_BUDDY:frank:T");
  server.SendMessage(std::string("UPDATE_BUDDY:gina:T:0:17\0:0:\xFF\xFE", 30));
  ASSERT_TRUE(session.Sync());

  const std::int32_t frank = support::Buddies().FindBuddy("frank");
  ASSERT_GE(frank, 0);
  // No colon after the flag: every later field is empty and the class is what is left.
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(frank)].SignonTime, "");
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(frank)].UserClass, "T");
  const std::int32_t gina = support::Buddies().FindBuddy("gina");
  ASSERT_GE(gina, 0);
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(gina)].SignonTime, std::string("17\0", 3));
  EXPECT_EQ(support::Buddies().BuddyTable[static_cast<std::size_t>(gina)].UserClass, "\xFF\xFE");
  EXPECT_TRUE(session.Client().HasLine(BuddyJoin("_")));  // no name: a nick all the same
}

}  // namespace
}  // namespace toctest
