// CONFIG through the scripted server: the buddies taken from its exact
// character positions, and what a second CONFIG does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gateway/shell.h"
#include "platform/message_loop.h"
#include "state/gateway_state.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const state::buddy_rec& buddy : support::Buddies().BuddyTable) names.push_back(buddy.BuddyName);
  return names;
}

struct TConfigCase {
  const char* Name;
  std::string Config;  // after "CONFIG:"
  std::string List;
  std::vector<std::string> Buddies;
  std::string Sent;  // the command, names normalized; empty: none is sent
};

TEST(Config, TakesBuddiesFromTheLinesAfterTheFifteenthCharacter) {
  const TConfigCase cases[] = {
      {"two buddies", "m 1\ng Buddies\nb bob\nb carol\n", "bob carol  ", {"bob", "carol"}, "toc_add_buddy bob carol"},
      {"first line too early", "m 1\nb bob\nb carol\n", "carol  ", {"carol"}, "toc_add_buddy carol"},
      {"blank in a name", "m 1\ng Buddies\nb bob smith\nb carol\n", "b smith carol  ", {"b", "smith", "carol"},
       "toc_add_buddy b smith carol"},
      {"b and blank in a group", "m 1\ng Club Friends\nb bob\n", "Friends bob  ", {"Friends", "bob"},
       "toc_add_buddy friends bob"},
      {"other codes", "m 1\ng Buddies\nb bob\np alice\nd carol\n", "bob  ", {"bob"}, "toc_add_buddy bob"},
      {"named twice", "m 1\ng Buddies\nb bob\nb bob\n", "bob bob  ", {"bob", "bob"}, "toc_add_buddy bob bob"},
      // The control byte stays in the table but cannot go into a command.
      {"8-bit name", "m 1\ng Buddies\nb b\xE9\x01o\nb x\n", "b\xE9\x01o x  ", {"b\xE9\x01o", "x"},
       "toc_add_buddy b\xE9o x"},
      {"shorter than 16", "abc", " ", {}, ""},
      {"empty", "", " ", {}, ""},
  };
  for (const TConfigCase& c : cases) {
    TTocSession session;
    ASSERT_TRUE(session.Connect()) << c.Name;
    session.Server().SendConfig(c.Config);
    if (c.Sent.empty()) {
      ASSERT_TRUE(session.Sync()) << c.Name;
      EXPECT_TRUE(session.Server().CommandsStartingWith("toc_add_buddy").empty()) << c.Name;
    } else {
      ASSERT_TRUE(session.Server().WaitForCommand("toc_add_buddy")) << c.Name;
      EXPECT_EQ(session.Server().CommandsStartingWith("toc_add_buddy").back(), c.Sent) << c.Name;
    }
    EXPECT_TRUE(session.Client().HasLine(Notice("Adding server buddies: " + c.List))) << c.Name;
    EXPECT_EQ(TableNames(), c.Buddies) << c.Name;
    EXPECT_EQ(support::Toc().KeptBuddyList(), c.List) << c.Name;
    for (const state::buddy_rec& buddy : support::Buddies().BuddyTable) {
      EXPECT_EQ(buddy.SignonTime, "0");
      EXPECT_EQ(buddy.WarningLevel, "0");
      EXPECT_EQ(buddy.IdleTime, "0");
      EXPECT_EQ(buddy.UserClass, "");
    }
  }
}

TEST(Config, SecondConfigAddsNothingAndSendsTheStoredListAgain) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  server.SendConfig("m 1\ng Buddies\nb bob\n");
  server.SendConfig("m 1\ng Buddies\nb zed\nb yan\n");
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(server.CommandsStartingWith("toc_add_buddy"),
            (std::vector<std::string>{"toc_add_buddy bob", "toc_add_buddy bob"}));
  EXPECT_EQ(session.Client().CountLines(Notice("Adding server buddies: bob  ")), 2u);
  EXPECT_EQ(TableNames(), std::vector<std::string>{"bob"});
  // Configured buddies are offline: none of them joined.
  EXPECT_EQ(session.Client().CountContaining(" JOIN "), 0u);
}

TEST(Config, NewConnectionReadsTheConfigurationAfresh) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  session.Server().SendConfig("m 1\ng Buddies\nb bob\n");
  ASSERT_TRUE(session.Sync());
  session.Type("DISCONNECT");
  ASSERT_TRUE(session.Server().WaitForDisconnect());
  session.Server().ClearRecords();

  ASSERT_TRUE(session.Connect());
  session.Server().SendConfig("m 1\ng Buddies\nb zed\n");
  ASSERT_TRUE(session.Server().WaitForCommand("toc_add_buddy"));
  EXPECT_EQ(session.Server().CommandsStartingWith("toc_add_buddy").back(), "toc_add_buddy zed");
  EXPECT_EQ(TableNames(), std::vector<std::string>{"zed"});
}

TEST(Config, LargestConfigurationIsReadWholeAndAddedInCommandsWithinTheServersLimit) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  std::string config = "m 1\ng Buddies\n";
  std::vector<std::string> names;
  for (; config.size() + 10 < 65535 - 7;) {
    names.push_back("n" + std::to_string(100000 + names.size()));
    config += "b " + names.back() + "\n";
  }
  session.Server().SendConfig(config);
  ASSERT_TRUE(session.Server().WaitForCommand("toc_add_buddy", 30000));
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(support::Buddies().BuddyTable.size(), names.size());
  // Every name once, in order, over as many commands as the limit needs.
  std::vector<std::string> sent;
  const auto commands = session.Server().CommandsStartingWith("toc_add_buddy ");
  for (const std::string& command : commands) {
    EXPECT_LE(command.size() + 1, 2048u);
    std::size_t start = sizeof "toc_add_buddy " - 1;
    while (start < command.size()) {
      const std::size_t blank = std::min(command.find(' ', start), command.size());
      sent.push_back(command.substr(start, blank - start));
      start = blank + 1;
    }
  }
  EXPECT_EQ(sent, names);
  // "toc_add_buddy", then 254 of " n1xxxxx", then the NUL: 2046 bytes; one more would not fit.
  EXPECT_EQ(commands.size(), (names.size() + 253) / 254);
  EXPECT_TRUE(session.Server().ClientConnected());
}

}  // namespace
}  // namespace toctest
