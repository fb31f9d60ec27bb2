// What a peer can make the IRC side hold: the write queue of a client that
// never reads, and the playback buffer's bounds.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

constexpr char Stamp[] = " [Recvd:T]";

// A notice "n <number>" with padding, so that the lines are of a real size.
std::string Numbered(std::size_t number) { return "n " + std::to_string(number) + " " + std::string(150, 'p'); }

// The number of a stored or received line made by Numbered; -1 for any other line.
long NumberIn(const std::string& line) {
  const std::size_t at = line.find(" :n ");
  if (at == std::string::npos) return -1;
  return std::stol(line.substr(at + 4));
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class BoundsTest : public GatewayTest {
 protected:
  // A client on 127.0.0.1 that reads nothing until asked to.
  void ConnectSilentClient() {
    Silent = std::make_unique<support::TForeignPeer>("127.0.0.1", Gateway->IrcPort());
    ASSERT_TRUE(Silent->Started());
    ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().ClientConnected(); }));
  }

  // Numbered notices from next on, while the client takes them; the number after the last.
  std::size_t NoticesUntilTheClientIsGone(std::size_t next, std::size_t most) {
    for (const std::size_t end = next + most; next < end && support::Irc().ClientConnected(); ++next) {
      support::Irc().GatewayNotice(Numbered(next));
    }
    return next;
  }

  std::unique_ptr<support::TForeignPeer> Silent;
};

TEST_F(BoundsTest, AClientPastTheWriteLimitIsGoneAndTheLinesItWasNotSentAreReplayedToTheNext) {
  ClientLeft();
  ConnectSilentClient();
  // 16 MiB queued and what the system holds: far fewer than 300,000 lines of about 220 bytes.
  const std::size_t refused = NoticesUntilTheClientIsGone(0, 300000);
  ASSERT_FALSE(support::Irc().ClientConnected());
  for (std::size_t i = refused; i < refused + 10; ++i) support::Irc().GatewayNotice(Numbered(i));
  const std::size_t last = refused + 9;

  // Every line from the first that never began to go out, each stamped once, in order.
  const std::vector<std::string> kept = support::Irc().Playback().Lines();
  ASSERT_GT(kept.size(), 60000u);
  const long first = NumberIn(kept.front());
  ASSERT_GT(first, 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(WithoutStampTimes(kept[i]), Notice(Numbered(static_cast<std::size_t>(first) + i)) + Stamp + "\r\n");
  }
  EXPECT_EQ(NumberIn(kept.back()), static_cast<long>(last));

  // The silent client got the lines before them; at most the one under way is lost.
  ASSERT_TRUE(Silent->WaitForClose(60000));
  const std::string& received = Silent->Received();
  const std::size_t lastEnd = received.rfind("\r\n");
  ASSERT_NE(lastEnd, std::string::npos);
  const long lastReceived = NumberIn(received.substr(received.rfind("\r\n", lastEnd - 1) + 2));
  EXPECT_GT(first, lastReceived);
  EXPECT_LE(first, lastReceived + 2);
  EXPECT_TRUE(Gateway->ErrorBoxes().empty());

  ConnectClient("");
  Client->SendLine("NICK " + std::string(Nick));
  ASSERT_TRUE(Client->WaitForLine(Notice("End of playback."), 60000));
  std::size_t replayed = 0;
  long previous = first - 1;
  for (const std::string& line : Client->Lines()) {
    const long number = NumberIn(line);
    if (number < 0) continue;
    ASSERT_EQ(number, previous + 1);
    previous = number;
    ++replayed;
  }
  EXPECT_EQ(previous, static_cast<long>(last));
  EXPECT_EQ(replayed, last + 1 - static_cast<std::size_t>(first));
}

TEST_F(BoundsTest, ThePlaybackBufferKeepsTheNewest100000LinesAndTheReplaySaysHowManyWent) {
  ClientLeft();
  for (std::size_t i = 0; i < 100005; ++i) support::Irc().GatewayNotice(Numbered(i));
  ASSERT_EQ(support::Irc().Playback().Count(), 100000u);
  EXPECT_EQ(NumberIn(support::Irc().Playback().Line(0)), 5);
  EXPECT_EQ(NumberIn(support::Irc().Playback().Line(support::Irc().Playback().Count() - 1)), 100004);

  ConnectClient("");
  Client->SendLine("NICK " + std::string(Nick));
  ASSERT_TRUE(Client->WaitForLine(Notice("End of playback."), 60000));
  const std::int32_t welcome =
      Client->IndexOf(Notice("Welcome back, heres what happened while you were disconnected:"));
  ASSERT_GE(welcome, 0);
  const auto& lines = Client->Lines();
  const std::size_t start = static_cast<std::size_t>(welcome);
  ASSERT_GT(lines.size(), start + 2);
  EXPECT_EQ(lines[start + 1],
            Notice("NOTE: 5 older lines were dropped to keep the playback buffer within its bounds."));
  EXPECT_EQ(NumberIn(lines[start + 2]), 5);

  // The count starts again from nothing after a replay.
  Client->Close();
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  support::Irc().GatewayNotice("one more");
  Client = std::make_unique<support::TIrcTestClient>();
  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  EXPECT_EQ(Client->CountContaining("one more [Recvd:"), 1u);
  EXPECT_EQ(Client->CountContaining("older lines were dropped"), 0u);
}

TEST_F(BoundsTest, ReplayedLinesThatComeBackUnsentAreKeptAsTheyWereStampedOnce) {
  // A replay of a full buffer into a client that reads nothing, then more lines
  // than the write limit takes: the replay's writes of many lines come back.
  ClientLeft();
  for (std::size_t i = 0; i < 100000; ++i) support::Irc().GatewayNotice(Numbered(i));
  ConnectSilentClient();
  support::Irc().ReplayPlayback();
  ASSERT_TRUE(support::Irc().ClientConnected());  // a replay alone is within the limit
  ASSERT_TRUE(support::Irc().Playback().Empty());
  const std::size_t after = NoticesUntilTheClientIsGone(200000, 300000);
  ASSERT_FALSE(support::Irc().ClientConnected());

  const std::vector<std::string> kept = support::Irc().Playback().Lines();
  ASSERT_EQ(kept.size(), 100000u);
  EXPECT_GT(support::Irc().PlaybackDroppedCount(), 0u);
  long previous = -1;
  bool live = false;
  for (const std::string& entry : kept) {
    ASSERT_EQ(CountOf(entry, " [Recvd:"), 1u) << entry;
    ASSERT_EQ(CountOf(entry, "\r\n"), 1u) << entry;
    const long number = NumberIn(entry);
    if (number < 0) continue;  // the replay's own notices
    live = live || number >= 200000;
    ASSERT_GT(number, previous);
    previous = number;
  }
  EXPECT_TRUE(live);
  EXPECT_EQ(previous, static_cast<long>(after - 1));
}

// The whole replay queued behind a write that has not begun: every replayed
// entry, its first included, comes back as it was, and the lines written
// before and after the replay come back as lines of their own, each once.
TEST_F(BoundsTest, AReplayThatNeverBeganComesBackWholeFromItsFirstEntry) {
  ClientLeft();
  for (std::size_t i = 0; i < 1000; ++i) support::Irc().GatewayNotice(Numbered(100000 + i));
  ConnectSilentClient();
  // Far more than the system holds for a client that reads nothing: the queue
  // is under way before the replay is written behind it.
  for (std::size_t i = 0; i < 60000; ++i) support::Irc().GatewayNotice(Numbered(i));
  ASSERT_TRUE(support::Irc().ClientConnected());
  support::Irc().ReplayPlayback();
  ASSERT_TRUE(support::Irc().Playback().Empty());
  const std::size_t after = NoticesUntilTheClientIsGone(200000, 300000);
  ASSERT_FALSE(support::Irc().ClientConnected());

  std::vector<long> replayed;
  for (const std::string& entry : support::Irc().Playback().Lines()) {
    ASSERT_EQ(CountOf(entry, " [Recvd:"), 1u) << entry;
    const long number = NumberIn(entry);
    if (number >= 100000 && number < 101000) replayed.push_back(number);
  }
  ASSERT_EQ(replayed.size(), 1000u);
  for (std::size_t i = 0; i < replayed.size(); ++i) ASSERT_EQ(replayed[i], static_cast<long>(100000 + i));
  EXPECT_GT(after, 200000u);
}

}  // namespace
}  // namespace irctest
