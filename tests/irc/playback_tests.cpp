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

TEST_F(PlaybackTest, ALongLineGoesInPiecesThatKeepTheirStampWithin255Characters) {
  const std::string text(300, 'x');
  support::Irc().SendBuddyMessage("bob", text);
  const std::size_t fits = 255 - 2 - BuddyPrivmsg("bob", "").size() - 17;
  support::Irc().SendBuddyMessage("bob", std::string(fits, 'y'));
  support::Irc().SetChannelTopic(std::string(300, 't'));
  ASSERT_EQ(support::Irc().Playback().Count(), 4u);
  std::string kept;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string entry = WithoutStampTimes(support::Irc().Playback().Line(i));
    EXPECT_LE(WithoutTimeTag(support::Irc().Playback().Line(i)).size(), 255u);
    ASSERT_EQ(entry.substr(entry.size() - 12), " [Recvd:T]\r\n");
    kept += entry.substr(BuddyPrivmsg("bob", "").size(), entry.size() - 12 - BuddyPrivmsg("bob", "").size());
  }
  EXPECT_EQ(kept, text);
  // A line that fits exactly, stamp and CR LF included, is one entry with its stamp.
  EXPECT_EQ(WithoutTimeTag(support::Irc().Playback().Line(2)).size(), 255u);
  EXPECT_NE(support::Irc().Playback().Line(2).find(" [Recvd:"), std::string::npos);
  // A line that is no text is cut, and keeps its line end.
  const std::string cut = WithoutTimeTag(support::Irc().Playback().Line(3));
  EXPECT_EQ(cut, Topic(std::string(300, 't')).substr(0, 236) + "\r\n");
}

TEST_F(PlaybackTest, AJoinReplaysEverythingOnceAndEmptiesTheBuffer) {
  support::Irc().SendBuddyMessage("bob", "one\r\ntwo\r\n");
  support::Irc().AnnounceBuddyPart("bob");
  std::vector<std::string> stored = support::Irc().Playback().Lines();
  ASSERT_EQ(stored.size(), 3u);
  // A client that did not ask for server-time gets no time tag.
  for (std::string& entry : stored) entry = WithoutTimeTag(entry);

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

TEST_F(PlaybackTest, ABuddyWhoCameOnlineMeanwhileJoinsOnceAndEveryOtherComingAndGoingIsReplayed) {
  // carol came online while no client was there, dave left and came back, erin came and left.
  support::Bridge().AppendBuddy("carol", "0", "1700000000", "0", " O");
  support::Irc().AnnounceBuddyJoin("carol");
  support::Bridge().AppendBuddy("dave", "0", "1700000000", "0", " O");
  support::Irc().AnnounceBuddyPart("dave");
  support::Irc().AnnounceBuddyJoin("dave");
  support::Irc().AnnounceBuddyJoin("erin");
  support::Irc().AnnounceBuddyPart("erin");

  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  ASSERT_GE(Client->IndexOf(Notice("End of playback.")), 0);
  const auto lines = [&](const std::string& nick) {
    std::vector<std::string> found;
    for (const std::string& line : Client->Lines()) {
      if (line == BuddyJoin(nick) || line == BuddyPart(nick)) found.push_back(line);
    }
    return found;
  };
  EXPECT_EQ(lines("carol"), (std::vector<std::string>{BuddyJoin("carol")}));
  EXPECT_EQ(lines("dave"), (std::vector<std::string>{BuddyJoin("dave"), BuddyPart("dave"), BuddyJoin("dave")}));
  EXPECT_EQ(lines("erin"), (std::vector<std::string>{BuddyJoin("erin"), BuddyPart("erin")}));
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
