// The FLAP connection through real sockets: the opening, the sign-on reply,
// frames cut out of the byte stream however it arrives, and every way the
// connection ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gateway/shell.h"
#include "platform/message_loop.h"
#include "testing/raw_socket.h"
#include "tests/support/free_port.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/slow_resolver.h"
#include "tests/toc/toc_lines.h"
#include "tests/toc/toc_session.h"
#include "toc/flap.h"

namespace toctest {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::string ConnectedHost(support::TIrcTestClient& client) {
  const std::string prefix = Notice("Connected to: ");
  for (const std::string& line : client.Lines()) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return "(none)";
}

TEST(SignOnRoad, FromConnectInTheChannelToConnectedAndAMessageEachWay) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  session.Type("CONNECT JoeUser secret pw");
  ASSERT_TRUE(server.WaitForCommand("toc_signon"));
  EXPECT_TRUE(server.OpeningReceived());
  EXPECT_NE(ConnectedHost(client), "(none)");

  // The sign-on frame and "toc_signon", byte for byte.
  ASSERT_EQ(server.Frames().size(), 2u);
  const support::TRecordedFrame& signon = server.Frames()[0];
  EXPECT_EQ(signon.Type, 1);
  EXPECT_EQ(signon.Data, Bytes({0, 0, 0, 1, 0, 1, 0, 7}) + "joeuser");
  EXPECT_GE(signon.Sequence, 2);
  const support::TRecordedFrame& command = server.Frames()[1];
  EXPECT_EQ(command.Type, 2);
  EXPECT_EQ(command.Sequence, (signon.Sequence + 1) % 65536);
  EXPECT_EQ(command.Data, "toc_signon login.oscar.aol.com " + std::to_string(session.TocPort()) +
                              " joeuser 0x270C005D311B43241E english \"TAC:\\$Revision: 0.17 \\$\"" +
                              std::string(1, '\0'));

  server.SendSignOn();
  server.SendConfig("m 1\ng Buddies\nb bob\n");
  server.SendNick("Joe User");
  server.SendUpdateBuddy("bob", true, "1700000000", " O");
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("bob")));
  EXPECT_LT(client.IndexOf(Notice("Successfully logged into AIM via TOC, waiting for server buddy list...")),
            client.IndexOf(Notice("Adding server buddies: bob  ")));
  EXPECT_EQ(server.CommandsStartingWith("toc_add_buddy"), std::vector<std::string>{"toc_add_buddy bob"});

  ASSERT_TRUE(client.WaitForLine(Topic("Connected to AIM as Joe User"), 10000));
  EXPECT_TRUE(client.HasLine(Notice("Buddylist update complete, welcome to AIM.")));
  EXPECT_EQ(server.Commands().back(), "toc_init_done");

  client.SendLine("PRIVMSG bob-AIM :hi (there)");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im"));
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im").back(), "toc_send_im bob \"hi \\(there\\)\"");
  server.SendImIn("bob", false, "<HTML><BODY>fine, <I>thanks</I></BODY></HTML>");
  EXPECT_TRUE(client.WaitForLine(BuddyMessage("bob", "fine, thanks")));
}

TEST(FlapConnection, SequenceRunsOnFromTheSeedAcrossTheWrap) {
  TTocSession session(/*sendSignonFrame=*/false);
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  server.SendSignonFrame();
  ASSERT_TRUE(server.WaitForCommand("toc_signon"));
  ASSERT_EQ(server.Frames().size(), 2u);
  // Seeded from 1 to 65534, the first frame after the seed.
  const std::uint16_t first = server.Frames()[0].Sequence;
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 65535);
  // Commands until the number has passed 65535 and run on from 0.
  const std::size_t commands = 65535u - first;
  for (std::size_t i = 0; i < commands; ++i) support::Toc().SendTocCommand("toc_x");
  ASSERT_TRUE(server.WaitForCommandCount(1 + commands, 60000));
  const std::vector<support::TRecordedFrame>& frames = server.Frames();
  ASSERT_EQ(frames.size(), 2 + commands);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].Sequence, static_cast<std::uint16_t>(frames[i - 1].Sequence + 1)) << i;
  }
  EXPECT_EQ(frames[frames.size() - 2].Sequence, 65535);
  EXPECT_EQ(frames.back().Sequence, 0);
}

TEST(FlapConnection, EverySignonFrameIsAnsweredAndEmptiesThePassword) {
  TTocSession session;
  ASSERT_TRUE(session.Connect("JoeUser", "pw"));
  session.Server().SendSignonFrame();
  ASSERT_TRUE(session.Server().WaitForCommandCount(2));
  // The second answer has no password left to give.
  EXPECT_EQ(session.Server().Commands()[1],
            "toc_signon login.oscar.aol.com " + std::to_string(session.TocPort()) +
                " joeuser  english \"TAC:\\$Revision: 0.17 \\$\"");
}

TEST(FlapConnection, TwoFramesAndThreeBytesOfAThirdInOneRead) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  auto& client = session.Client();
  const std::string third = server.BuildFrame(2, "IM_IN:bob:F:three");
  const std::string first = server.BuildFrame(2, "IM_IN:bob:F:one");
  const std::string second = server.BuildFrame(2, "IM_IN:bob:F:two");
  client.ClearLines();
  server.SendRaw(first + second + third.substr(0, 3));
  ASSERT_TRUE(client.WaitForLine(BuddyMessage("bob", "two")));
  EXPECT_EQ(MessagesFrom(client.Lines(), "bob"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(support::Toc().FlapUnread(), third.substr(0, 3));

  server.SendRaw(third.substr(3));
  ASSERT_TRUE(client.WaitForLine(BuddyMessage("bob", "three")));
  EXPECT_EQ(MessagesFrom(client.Lines(), "bob"), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(support::Toc().FlapUnread().empty());
}

// Far more than the buffer keeps of taken frames before it cuts them off, in
// one write: every message once, in order, and the unfinished frame kept.
TEST(FlapConnection, ALongBacklogKeepsEveryFrameAndTheUnfinishedOne) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  auto& client = session.Client();
  client.ClearLines();
  std::vector<std::string> expected;
  std::string backlog;
  for (int i = 0; i < 4000; ++i) {
    expected.push_back("message number " + std::to_string(i));
    backlog += server.BuildFrame(2, "IM_IN:bob:F:" + expected.back());
  }
  const std::string last = server.BuildFrame(2, "IM_IN:bob:F:last");
  server.SendRaw(backlog + last.substr(0, 10));
  ASSERT_TRUE(client.WaitForLine(BuddyMessage("bob", expected.back()), 20000));
  EXPECT_EQ(MessagesFrom(client.Lines(), "bob"), expected);
  EXPECT_EQ(support::Toc().FlapUnread(), last.substr(0, 10));

  server.SendRaw(last.substr(10));
  ASSERT_TRUE(client.WaitForLine(BuddyMessage("bob", "last")));
  EXPECT_TRUE(support::Toc().FlapUnread().empty());
}

TEST(FlapConnection, StreamCutAnywhereGivesTheSameMessages) {
  const std::vector<std::size_t> splits[] = {{1}, {2}, {5}, {6}, {7}, {3, 100}, {25}};
  for (const std::vector<std::size_t>& split : splits) {
    TTocSession session;
    ASSERT_TRUE(session.Connect());
    auto& server = session.Server();
    session.Client().ClearLines();
    server.SplitWrites(split);
    server.SendImIn("bob", false, "first");
    server.SendFrame(2, "");  // complete with its header alone
    server.SendImIn("bob", false, "second<br>line");
    server.SendFrame(7, "ignored");
    server.SendImIn("bob", false, "third");
    server.SplitWrites({});
    ASSERT_TRUE(session.Sync()) << split[0];
    EXPECT_EQ(MessagesFrom(session.Client().Lines(), "bob"),
              (std::vector<std::string>{"first", "second", "line", "third"}))
        << split[0];
    EXPECT_EQ(session.Client().CountContaining(" Type: 2 Size: 0 Data:\"\""), 1u) << split[0];
    EXPECT_EQ(session.Client().CountContaining("ignored"), 0u) << split[0];
  }
}

// A stream that has lost its framing ends the connection where the first
// byte of a frame is not "*": nothing after it is read as a frame.
TEST(FlapConnection, AFrameThatDoesNotStartWithTheMarkerEndsTheConnection) {
  struct TCase {
    const char* Name;
    std::string Bytes(support::TScriptedTocServer& server) const {
      if (std::string(Name) == "first byte") {
        std::string frame = server.BuildFrame(2, "IM_IN:bob:F:no star");
        frame[0] = '#';
        return frame;
      }
      return server.BuildFrame(2, "IM_IN:bob:F:before") + "hello, this is no frame" +
             server.BuildFrame(2, "IM_IN:bob:F:no star");
    }
  };
  for (const TCase c : {TCase{"first byte"}, TCase{"after a frame"}}) {
    TTocSession session;
    ASSERT_TRUE(session.SignOn()) << c.Name;
    auto& client = session.Client();
    const std::string host = ConnectedHost(client);
    client.ClearLines();
    session.Server().SendRaw(c.Bytes(session.Server()));
    ASSERT_TRUE(client.WaitForLineContaining(Notice("Disconnected: "))) << c.Name;
    ASSERT_TRUE(session.Server().WaitForDisconnect()) << c.Name;
    ASSERT_TRUE(client.Sync());
    std::vector<std::string> expected;
    if (std::string(c.Name) == "after a frame") expected.push_back(BuddyMessage("bob", "before"));
    expected.insert(expected.end(), {Notice("NOTE: The TOC server's stream was broken (a frame did not begin with "
                                            "\"*\"); closing the connection."),
                                     Topic("Not connected to AIM"), Notice("Disconnected: " + host),
                                     // A loss like any other: the gateway signs on again by itself.
                                     Notice("Signing on to AIM again in 5 seconds (attempt 1)."),
                                     Topic("Not connected to AIM; signing on again in 5 seconds")});
    EXPECT_EQ(client.Lines(), expected) << c.Name;
    EXPECT_FALSE(support::Toc().IsSignedOn()) << c.Name;
    EXPECT_TRUE(support::Toc().FlapUnread().empty()) << c.Name;
  }
}

TEST(FlapConnection, ServerSignoffEndsEverythingAndDiscardsTheRestOfTheRead) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  server.SendUpdateBuddy("bob", true, "1700000000", " O");
  server.SendUpdateBuddy("dave", true, "1700000000", " O");
  ASSERT_TRUE(session.Sync());
  const std::string host = ConnectedHost(client);
  client.ClearLines();

  // Its header says 100 bytes follow; it acts without them.
  server.SendRaw(Bytes({'*', 4, 0, 9, 0, 100}) + server.BuildFrame(2, "IM_IN:bob:F:after"));
  ASSERT_TRUE(client.WaitForLineContaining(Notice("Disconnected: ")));
  ASSERT_TRUE(server.WaitForDisconnect());
  client.Sync();
  // The server put the session off on purpose: no sign-on again by itself.
  const std::vector<std::string> expected = {
      Notice("Not signing on again by itself: the server ended the session (signed on elsewhere?). Type CONNECT "
             "to sign on."),
      BuddyPart("bob"), BuddyPart("dave"), Topic("Not connected to AIM"), Notice("Disconnected: " + host)};
  EXPECT_EQ(client.Lines(), expected);
  EXPECT_EQ(support::Buddies().BuddyLast, -1);
  EXPECT_FALSE(support::Toc().IsSignedOn());
  EXPECT_TRUE(support::Toc().FlapUnread().empty());
}

TEST(FlapConnection, DisconnectPartsTheOnlineBuddiesThenReports) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  session.Server().SendUpdateBuddy("carol", true, "1700000000", " O");
  ASSERT_TRUE(session.Sync());
  const std::string host = ConnectedHost(session.Client());
  session.Client().ClearLines();
  session.Type("DISCONNECT");
  ASSERT_TRUE(session.Server().WaitForDisconnect());
  ASSERT_TRUE(session.Client().Sync());
  // bob is configured but offline: no PART for him.
  const std::vector<std::string> expected = {BuddyPart("carol"), Topic("Not connected to AIM"),
                                             Notice("Disconnected: " + host)};
  EXPECT_EQ(session.Client().Lines(), expected);
  EXPECT_EQ(support::Buddies().BuddyLast, -1);

  // The sign-on never completed: nothing later tells it as connected.
  session.Gateway().RunUntil([] { return false; }, 8000);
  EXPECT_EQ(session.Client().CountContaining("Connected to AIM as"), 0u);
  EXPECT_EQ(session.Client().CountContaining("welcome to AIM"), 0u);
}

TEST(FlapConnection, ServerCloseOrResetEndsTheConnection) {
  for (const bool reset : {false, true}) {
    if (reset && !systemtest::ResetsReachThePeer()) continue;  // see NoResetsReason
    TTocSession session;
    ASSERT_TRUE(session.SignOn());
    session.Client().ClearLines();
    if (reset) {
      session.Server().ResetConnection();
    } else {
      session.Server().CloseConnection();
    }
    ASSERT_TRUE(session.Client().WaitForLineContaining(Notice("Disconnected: "))) << reset;
    ASSERT_TRUE(session.Client().Sync());
    std::vector<std::string> expected;
    if (reset) expected.push_back(Notice("Winsock Error: 10054 (connection reset by peer)"));
    expected.push_back(Topic("Not connected to AIM"));
    const std::vector<std::string>& lines = session.Client().Lines();
    ASSERT_EQ(lines.size(), expected.size() + 3) << reset;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lines.begin())) << reset;
    EXPECT_EQ(lines[lines.size() - 2], Notice("Signing on to AIM again in 5 seconds (attempt 1).")) << reset;
    EXPECT_EQ(lines.back(), Topic("Not connected to AIM; signing on again in 5 seconds")) << reset;
    EXPECT_FALSE(support::Toc().IsSignedOn());
    EXPECT_FALSE(support::Shell().TocSocket->Active());
  }
}

TEST(FlapConnection, FailedConnectSaysNotConnectedEverywhereAndConnectTriesAgain) {
  const struct {
    const char* Name;
    std::string Host;  // empty: the session's own host, where nothing listens
    int Code;
    const char* Says;
    bool OutOfTime;  // the lookup outlasts its time bound
  } cases[] = {{"refused", "", 10061, " (connection refused)", false},
               {"host not found", std::string("no\0such", 7), 11001, " (host not found)", false},
               {"lookup out of time", "localhost", 11001, " (host not found)", true}};
  for (const auto& c : cases) {
    TTocSession session(true, support::FreePort());
    std::optional<support::TSlowResolver> slow;
    if (c.OutOfTime) slow.emplace(1000, 0, 150);
    if (!c.Host.empty()) support::Shell().TocSocket->SetHost(c.Host);
    session.Gateway().ClearRequests();
    session.Type("CONNECT joe pw");
    ASSERT_TRUE(session.Client().WaitForLine(Topic("Not connected to AIM"))) << c.Name;
    ASSERT_TRUE(session.Client().Sync());
    const std::vector<std::string> lines = session.Client().Lines();
    ASSERT_EQ(lines.size(), 5u) << c.Name;
    EXPECT_EQ(lines[0].rfind(Topic("Connecting to "), 0), 0u) << c.Name;
    EXPECT_EQ(lines[1], Notice("Winsock Error: " + std::to_string(c.Code) + c.Says)) << c.Name;
    EXPECT_EQ(lines[2], Topic("Not connected to AIM")) << c.Name;
    // The next attempt comes by itself, and the page and the tray say so.
    EXPECT_EQ(lines[3], Notice("Signing on to AIM again in 5 seconds (attempt 1).")) << c.Name;
    const std::string waiting = "Not connected to AIM; signing on again in 5 seconds";
    EXPECT_EQ(lines[4], Topic(waiting)) << c.Name;
    EXPECT_EQ(support::Shell().StatusLabel->Caption(), waiting) << c.Name;
    const auto alerts = session.Gateway().RequestsNamed("systraySetAlert");
    ASSERT_FALSE(alerts.empty()) << c.Name;
    EXPECT_EQ(alerts.back().Text, "Pelmo-TOC - " + waiting) << c.Name;
    EXPECT_FALSE(support::Toc().SignOnWatchRunning()) << c.Name;
  }

  TTocSession session(true, support::FreePort());
  session.Type("CONNECT joe pw");
  ASSERT_TRUE(session.Client().WaitForLine(Topic("Not connected to AIM")));
  session.StartServer();
  ASSERT_TRUE(session.Connect());
  EXPECT_TRUE(session.Server().OpeningReceived());
}

TEST(FlapConnection, CommandOverTheServersLimitIsNotSent) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  // The largest that the server takes: 2047 bytes and the NUL.
  support::Toc().SendTocCommand(std::string(2047, 'x'));
  ASSERT_TRUE(server.WaitForCommandCount(2));
  EXPECT_EQ(server.Frames().back().Data.size(), 2048u);

  const std::uint16_t sequence = server.Frames().back().Sequence;
  session.Client().ClearLines();
  for (const std::size_t size : {2048u, 65535u}) {
    support::Toc().SendTocCommand(std::string(size, 'x'));
    EXPECT_TRUE(session.Client().WaitForLine(
        Notice("Message too long for TOC (" + std::to_string(size + 1) + " bytes), not sent.")));
  }
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(server.Commands().size(), 2u);
  // Neither used up a sequence number: the next command has the one after the last sent.
  support::Toc().SendTocCommand("toc_x");
  ASSERT_TRUE(server.WaitForCommand("toc_x"));
  EXPECT_EQ(server.Frames().back().Sequence, static_cast<std::uint16_t>(sequence + 1));
  EXPECT_TRUE(support::Shell().TocSocket->Connected());
}

TEST(FlapConnection, SignonNameTooLongForAFrameIsNotSent) {
  const struct {
    std::size_t NameLength;
    bool FrameSent;  // the sign-on frame holds the name and 8 bytes more
  } cases[] = {{65527, true}, {65528, false}};
  for (const auto& c : cases) {
    TTocSession session;
    const std::string name(c.NameLength, 'n');
    // Past the line assembly, whose line limit keeps such a name from the client.
    support::Irc().HandleClientLine("PRIVMSG #CONTACT_LIST :CONNECT " + name + " pw");
    ASSERT_TRUE(session.Server().WaitForConnection()) << c.NameLength;
    const std::string command = "toc_signon login.oscar.aol.com " + std::to_string(session.TocPort()) + " " + name +
                                " " + "0x241E" + " english \"TAC:\\$Revision: 0.17 \\$\"";
    ASSERT_TRUE(session.Client().WaitForLine(
        Notice("Message too long for TOC (" + std::to_string(command.size() + 1) + " bytes), not sent.")))
        << c.NameLength;
    ASSERT_TRUE(session.Sync());
    EXPECT_EQ(session.Client().HasLine(Notice("Sign-on name too long for TOC (65528 bytes), not sent.")), !c.FrameSent);
    ASSERT_EQ(session.Server().Frames().size(), c.FrameSent ? 1u : 0u) << c.NameLength;
    if (c.FrameSent) {
      EXPECT_EQ(session.Server().Frames()[0].Data.size(), 65535u);
    }
    EXPECT_TRUE(session.Server().Commands().empty());
  }
}

TEST(FlapConnection, OnlyAbortedAndResetConnectionsAreClosedOnAnError) {
  const struct {
    int Code;
    bool Closes;
  } cases[] = {{10053, true}, {10054, true}, {10060, false}, {10061, false}, {11001, false}};
  for (const auto& c : cases) {
    TTocSession session;
    ASSERT_TRUE(session.Connect());
    session.Client().ClearLines();
    bool handled = false;
    support::Toc().TocSocketError(c.Code, handled);
    EXPECT_TRUE(handled) << c.Code;
    ASSERT_TRUE(session.Client().Sync());
    EXPECT_EQ(session.Client().Lines().front().rfind(Notice("Winsock Error: " + std::to_string(c.Code) + " (")), 0u)
        << session.Client().Lines().front();
    EXPECT_EQ(support::Shell().TocSocket->Active(), !c.Closes) << c.Code;
    EXPECT_EQ(session.Client().HasLine(Topic("Not connected to AIM")), c.Closes) << c.Code;
  }
}

}  // namespace
}  // namespace toctest
