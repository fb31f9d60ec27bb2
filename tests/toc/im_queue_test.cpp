// The IMs that wait for the server's rate limit, seen on the wire: which lines
// join a waiting message, what a paste and an away message do to the order,
// the bounds on what waits, and what the user is told of a message that did
// not go.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/irc_test_client.h"
#include "tests/toc/toc_lines.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

// Virtual time: a queue of a hundred IMs takes minutes of it at the server's rate.
constexpr std::uint32_t LongWait = 1200000;

std::string Privmsg(const std::string& name, const std::string& text) {
  return "PRIVMSG " + name + "-AIM :" + text + "\r\n";
}

TEST(ImQueue, ALineJoinsTheWaitingMessageOnlyWhileTheJoinedCommandFits) {
  // "toc_send_im bob " leaves 2048 - 1 - 16 = 2031 bytes for the quoted text:
  // 2029 bytes of plain text, a quoted special counting two.
  const std::string specials(250, '$');
  const struct {
    const char* Name;
    std::string Waiting;
    std::string Typed;
    bool Joined;
  } cases[] = {
      {"exactly full", std::string(1000, 'a'), std::string(2029 - 1004, 'b'), true},
      {"one byte over", std::string(1000, 'a'), std::string(2029 - 1003, 'b'), false},
      {"exactly full with specials", specials + std::string(750, 'a'), std::string(2029 - 1254, 'b'), true},
      {"one byte over with specials", specials + std::string(750, 'a'), std::string(2029 - 1253, 'b'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTocSession session;
    ASSERT_TRUE(session.SignOn());
    auto& server = session.Server();
    // The first goes at once; the two behind it wait together.
    session.Client().SendRaw(Privmsg("bob", "first") + Privmsg("bob", c.Waiting) + Privmsg("bob", c.Typed));
    const std::size_t count = c.Joined ? 2 : 3;
    ASSERT_TRUE(server.WaitFor([&] { return DeliveredTo(server, "bob").size() >= count; }, LongWait));
    ASSERT_TRUE(session.Sync());
    const std::vector<std::string> expected =
        c.Joined ? std::vector<std::string>{"first", c.Waiting + "<BR>" + c.Typed}
                 : std::vector<std::string>{"first", c.Waiting, c.Typed};
    EXPECT_EQ(DeliveredTo(server, "bob"), expected);
    if (c.Joined) {
      // The joined one fills the server's limit to the byte, its NUL included.
      EXPECT_EQ(server.Frames().back().Data.size(), 2048u);
    }
    EXPECT_TRUE(server.ClientConnected());
  }
}

// A line that could go at once by the rate still waits behind one already
// waiting, even in the pass where the waiting one's time has come and its
// timer has not yet run (the loop hands sockets their bytes before timers).
TEST(ImQueue, ALineNeverOvertakesAMessageWhoseTurnHasComeInTheSamePass) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendRaw(Privmsg("carol", "one") + Privmsg("dave", "two"));
  ASSERT_TRUE(server.WaitForCommand("toc_send_im carol"));
  ASSERT_TRUE(session.Client().Sync());  // "two" waits for its turn
  ASSERT_EQ(server.CommandsStartingWith("toc_send_im ").size(), 1u);
  session.Client().SendLine("PRIVMSG erin-AIM :three");
  platform::AdvanceTestClock(10000);  // "two" is due, and the rate is full again
  ASSERT_TRUE(server.WaitFor([&] { return server.CommandsStartingWith("toc_send_im ").size() >= 3; }, LongWait));
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im "),
            (std::vector<std::string>{"toc_send_im carol \"one\"", "toc_send_im dave \"two\"",
                                      "toc_send_im erin \"three\""}));
}

TEST(ImQueue, ALineTypedWhileTheAutomaticReplyWaitsGoesAsTheUsersOwn) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendLine("AWAY :out to lunch");
  ASSERT_TRUE(server.WaitForCommand("toc_set_away"));
  session.Client().SendLine("PRIVMSG carol-AIM :first");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im carol"));
  server.SendImIn("bob", false, "are you there?");
  ASSERT_TRUE(session.Sync());
  session.Client().SendLine("PRIVMSG bob-AIM :back soon");
  ASSERT_TRUE(server.WaitFor([&] { return server.DeliveredIms().size() >= 3; }, LongWait));
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im "),
            (std::vector<std::string>{"toc_send_im carol \"first\"", "toc_send_im bob \"out to lunch\" \"auto\"",
                                      "toc_send_im bob \"back soon\""}));
}

TEST(ImQueue, APasteCutIntoPiecesBehindAWaitingLineArrivesWholeAndInOrder) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  // Words of 49 letters: each piece ends at a blank well before the limit,
  // with room left that a short line would fit in.
  std::string paste;
  for (int i = 0; paste.size() < 5000; ++i) {
    paste += (i == 0 ? "" : " ") + std::to_string(i % 10) + std::string(48, static_cast<char>('a' + i % 26));
  }
  session.Client().SendRaw(Privmsg("bob", "first") + Privmsg("bob", "short") + Privmsg("bob", paste));
  ASSERT_TRUE(server.WaitFor([&] { return DeliveredTo(server, "bob").size() >= 5; }, LongWait));
  ASSERT_TRUE(session.Sync());
  const std::vector<std::string> delivered = DeliveredTo(server, "bob");
  ASSERT_EQ(delivered.size(), 5u);
  EXPECT_EQ(delivered[0], "first");
  EXPECT_EQ(delivered[1], "short");
  std::string joined;
  for (std::size_t i = 2; i < delivered.size(); ++i) joined += (i == 2 ? "" : " ") + delivered[i];
  EXPECT_EQ(joined, paste);
}

TEST(ImQueue, TheWaitingBytesAreBoundedAndTheMessageThatPassesTheBoundIsNamed) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  // 131 buddies get two lines each, joined into 2000 bytes while they wait,
  // and one more 144 bytes: 262,144 bytes wait, the bound exactly. A message
  // of one byte more is refused.
  const std::string half(998, 'h');
  std::string burst = Privmsg("b0", "first");
  for (int i = 1; i <= 131; ++i) {
    burst += Privmsg("b" + std::to_string(i), half) + Privmsg("b" + std::to_string(i), half);
  }
  burst += Privmsg("b132", std::string(144, 'e')) + Privmsg("b133", "x");
  client.SendRaw(burst);
  ASSERT_TRUE(client.WaitForLine(Notice("Message to b133 not sent: too many messages are waiting for the server.")));
  ASSERT_TRUE(client.Sync());
  EXPECT_EQ(client.CountContaining(" not sent: "), 1u);

  ASSERT_TRUE(server.WaitFor([&] { return server.DeliveredIms().size() >= 133; }, LongWait));
  EXPECT_EQ(DeliveredTo(server, "b131"), std::vector<std::string>{half + "<BR>" + half});
  EXPECT_EQ(DeliveredTo(server, "b132"), std::vector<std::string>{std::string(144, 'e')});
  EXPECT_TRUE(DeliveredTo(server, "b133").empty());
  // Drained, the queue takes as much again.
  client.SendRaw(Privmsg("b133", "x") + Privmsg("b134", std::string(2000, 'y')));
  ASSERT_TRUE(server.WaitFor([&] { return server.DeliveredIms().size() >= 135; }, LongWait));
  EXPECT_EQ(DeliveredTo(server, "b133"), std::vector<std::string>{"x"});
  EXPECT_EQ(client.CountContaining(" not sent: "), 1u);
  EXPECT_EQ(server.RateLimitErrors(), 0);
}

TEST(ImQueue, ADroppedAutomaticReplyIsNamedAsSuchNotByItsText) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendLine("AWAY :out to lunch");
  ASSERT_TRUE(server.WaitForCommand("toc_set_away"));
  server.SendImIn("bob", false, "are you there?");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im bob"));
  server.SendError("903");
  ASSERT_TRUE(session.Sync());
  EXPECT_TRUE(session.Client().HasLine(
      Notice("The server dropped a message: you are exceeding its rate limit. The last one sent was to bob "
             "(the automatic reply)")));
}

TEST(ImQueue, TheSignOffNamesEachBuddyWhoseMessagesWaitedOnce) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  client.SendLine("AWAY :out to lunch");
  ASSERT_TRUE(server.WaitForCommand("toc_set_away"));
  // Behind the first, bob has a paste in three pieces and an automatic reply,
  // dave one line: five messages wait, for two buddies.
  client.SendRaw(Privmsg("carol", "first") + Privmsg("bob", std::string(3000, 'p') + " " + std::string(2000, 'q')) +
                 Privmsg("dave", "hi"));
  ASSERT_TRUE(client.Sync());
  server.SendImIn("bob", false, "are you there?");
  ASSERT_TRUE(session.Sync());
  session.Type("DISCONNECT");
  ASSERT_TRUE(client.WaitForLineContaining("not sent: the connection to AIM has closed."));
  ASSERT_TRUE(client.Sync());
  EXPECT_TRUE(client.HasLine(Notice("Messages to bob, dave not sent: the connection to AIM has closed.")));
  EXPECT_EQ(client.CountContaining(" not sent: "), 1u);
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im "), std::vector<std::string>{"toc_send_im carol \"first\""});
}

}  // namespace
}  // namespace toctest
