// The playback buffer: what is kept while no client is connected, its
// receive-time stamp, and the replay at the next join.

#include <algorithm>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

class PlaybackTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    ClientLeft();
    ASSERT_TRUE(support::Irc().Playback().Empty());
  }

  // The stored entries with every time of day written as "T".
  static std::vector<std::string> StoredWithoutTimes() {
    std::vector<std::string> entries;
    for (const std::string& entry : support::Irc().Playback().Lines()) {
      entries.push_back(WithoutStampTimes(entry));
    }
    return entries;
  }
};

TEST_F(PlaybackTest, PrivateMessagesAndActionsAreStampedOtherLinesAreNot) {
  support::Irc().SendBuddyMessage("bob", "hello");
  support::Bridge().AppendBuddy("bob", "0", "1700000000", "0", " OU");
  support::Irc().AnnounceBuddyJoin("bob");
  support::Irc().AnnounceBuddyPart("bob");
  support::Bridge().ShowTopic("Not connected to AIM");
  support::Irc().SendNumeric("303", ":");
  support::Irc().GatewayNotice("note");
  EXPECT_EQ(StoredWithoutTimes(),
            (std::vector<std::string>{
                BuddyPrivmsg("bob", "hello") + " [Recvd:T]\r\n",
                BuddyPrefix("bob") + " PRIVMSG #CONTACT_LIST :\001ACTION is away. [Recvd:T]\001\r\n",
                BuddyJoin("bob") + "\r\n",
                BuddyPart("bob") + "\r\n",
                Topic("Not connected to AIM") + "\r\n",
                ":PelmoTOC 303 alice :\r\n",
                Notice("note") + " [Recvd:T]\r\n",
            }));
}

TEST_F(PlaybackTest, ALongLineIsCutTo255CharactersAndKeepsItsLineEnd) {
  const std::string text(300, 'x');
  support::Irc().SendBuddyMessage("bob", text);
  support::Irc().SendBuddyMessage("bob", std::string(255 - 2 - BuddyPrivmsg("bob", "").size() - 17, 'y'));
  ASSERT_EQ(support::Irc().Playback().Count(), 2u);
  const std::string& cut = support::Irc().Playback().Line(0);
  ASSERT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut.substr(0, 253), (BuddyPrivmsg("bob", text)).substr(0, 253));
  EXPECT_EQ(cut.substr(253), "\r\n");
  // A line that fits exactly, stamp and CR LF included, keeps its stamp.
  EXPECT_EQ(support::Irc().Playback().Line(1).size(), 255u);
  EXPECT_NE(support::Irc().Playback().Line(1).find(" [Recvd:"), std::string::npos);
}

TEST_F(PlaybackTest, AJoinReplaysEverythingOnceAndEmptiesTheBuffer) {
  support::Irc().SendBuddyMessage("bob", "one\r\ntwo\r\n");
  support::Irc().AnnounceBuddyPart("bob");
  const std::vector<std::string> stored = support::Irc().Playback().Lines();
  ASSERT_EQ(stored.size(), 3u);

  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  EXPECT_TRUE(support::Irc().Playback().Empty());
  // Written exactly as stored, between the two notices, at the end of the join.
  const std::vector<std::string>& lines = Client->Lines();
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      Notice("Welcome back, heres what happened while you were disconnected:"),
                      stored[0].substr(0, stored[0].size() - 2), stored[1].substr(0, stored[1].size() - 2),
                      stored[2].substr(0, stored[2].size() - 2), Notice("End of playback.")}));
  EXPECT_NE(Client->Received().find(stored[0] + stored[1] + stored[2]), std::string::npos);

  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  EXPECT_EQ(Client->CountContaining("Welcome back"), 0u);
  EXPECT_EQ(Client->CountContaining("End of playback."), 0u);
}

TEST_F(PlaybackTest, AHundredThousandLinesReachTheClientWholeAndInOrder) {
  constexpr int Count = 100000;
  for (int i = 0; i < Count; ++i) support::Irc().AnnounceBuddyJoin("b" + std::to_string(i));
  ConnectClient("");
  Client->SendLine("NICK " + std::string(Nick));
  ASSERT_TRUE(Client->WaitForLine(Notice("End of playback."), 120000));
  const std::int32_t first = Client->IndexOf(BuddyJoin("b0"));
  ASSERT_GT(first, 0);
  ASSERT_GE(Client->Lines().size(), static_cast<std::size_t>(first) + Count + 1);
  for (int i = 0; i < Count; ++i) {
    ASSERT_EQ(Client->Lines()[static_cast<std::size_t>(first + i)], BuddyJoin("b" + std::to_string(i)));
  }
  EXPECT_EQ(Client->Lines()[static_cast<std::size_t>(first) + Count], Notice("End of playback."));
}

TEST_F(PlaybackTest, LinesGatheredForAClientThatLeftBeforeTheyWentOutAreKeptInOrder) {
  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  // Written outside any handler, so nothing has sent it yet; then the
  // connection ends with no dispatch in between.
  support::Irc().AnnounceBuddyJoin("bob");
  support::Irc().ConnectedClient()->Close();
  support::Irc().AnnounceBuddyPart("bob");
  EXPECT_EQ(StoredWithoutTimes(), (std::vector<std::string>{BuddyJoin("bob") + "\r\n", BuddyPart("bob") + "\r\n"}));
}

TEST_F(PlaybackTest, AJoinWithNoClientToTakeTheLinesKeepsThem) {
  // A join can run after the client has gone (it left during the PART's wait).
  support::Irc().GatewayNotice("kept");
  support::Irc().JoinContactList();
  ASSERT_GE(support::Irc().Playback().Count(), 2u);
  EXPECT_NE(support::Irc().Playback().Line(0).find(":kept [Recvd:"), std::string::npos);
  const std::vector<std::string> stored = support::Irc().Playback().Lines();
  EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                          [](const std::string& e) { return e.find("End of playback.") != std::string::npos; }),
            0);
}

}  // namespace
}  // namespace irctest
