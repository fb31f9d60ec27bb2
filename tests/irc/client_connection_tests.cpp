// Who may connect, and how the client's bytes become lines.

#include <string>

#include "gateway/shell.h"
#include "irc/irc_session.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "platform/timer.h"
#include "testing/raw_socket.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

using ConnectionTest = GatewayTest;

const std::string WhoisUnknown = ":PelmoTOC 401 alice nobody :No such nick/channel";
const std::string WhoisEnd = ":PelmoTOC 318 alice nobody :End";

TEST_F(ConnectionTest, LinesEndingInLfAloneOrCrLfAreTheSame) {
  ConnectClient();
  Client->SendRaw("WHOIS nobody\n");
  Client->SendRaw("WHOIS nobody\r\n");
  Client->SendRaw("WHO\rIS nobody\n");  // a CR inside the line disappears
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{WhoisUnknown, WhoisEnd, WhoisUnknown, WhoisEnd,
                                                        WhoisUnknown, WhoisEnd}));
}

TEST_F(ConnectionTest, ALineOverTwoReadsIsHandledOnceWhenItsLfArrives) {
  ConnectClient();
  Client->SendRaw("WHOIS nob");
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().UnfinishedLine() == "WHOIS nob"; }));
  EXPECT_TRUE(Client->Lines().empty());
  Client->SendRaw("ody\r\nWHOIS no");
  ASSERT_TRUE(Client->WaitForLine(WhoisUnknown));
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().UnfinishedLine() == "WHOIS no"; }));
  EXPECT_EQ(Client->CountLines(WhoisUnknown), 1u);
}

TEST_F(ConnectionTest, EmptyLinesGetNoReplyAndOddBytesAreAnUnknownCommand) {
  ConnectClient();
  const std::string nul("\0", 1);
  Say({"", "\r", "   ", "\xff\xfe" + nul + "x", "PRIVMSG #CONTACT_LIST :no command here"});
  // The NUL never reaches the client.
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC 421 alice \xff\xfeX :Unknown command"});
  EXPECT_TRUE(Client->Connected());
}

const std::string LineTooLong =
    Notice("NOTE: A line from your IRC client was longer than 65536 bytes and was dropped.");

TEST_F(ConnectionTest, AMegabyteWithoutLineBreakIsToldOnceAndDroppedUpToItsLineBreak) {
  ConnectClient();
  Client->SendRaw("PING " + std::string(64 * 1024, 'x'));
  for (int i = 0; i < 15; ++i) Client->SendRaw(std::string(64 * 1024, 'x'));
  // Told as soon as the line passes the limit, long before its end arrives.
  ASSERT_TRUE(Client->WaitForLine(LineTooLong, 60000));
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().UnfinishedLine().empty(); }, 60000));
  // The end of the long line is dropped too, not taken as a line of its own.
  Client->SendRaw("PING tail\r\nPING after\r\n");
  ASSERT_TRUE(Client->WaitForLine(":PelmoTOC PONG PelmoTOC :after", 60000));
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{LineTooLong, ":PelmoTOC PONG PelmoTOC :after"}));
  EXPECT_LE(support::Irc().ReceiveCapacity(), 2u * 1024 * 1024);
}

TEST_F(ConnectionTest, ALineMayHold65536BytesBeforeItsLineBreak) {
  const struct {
    std::size_t Length;  // of the line, its line break not counted
    const char* Ending;
    bool Handled;
  } cases[] = {{65536, "\r\n", true}, {65536, "\n", true}, {65537, "\r\n", false}, {65537, "\n", false}};
  ConnectClient();
  for (const auto& c : cases) {
    Client->ClearLines();
    const std::string token(c.Length - 5, 't');
    // In one write with the line after it, and split so that the line waits unfinished.
    Say({"PING " + token + c.Ending + "PING next"});
    // The answer is held to a line's 512 bytes; what counts is that it came.
    const std::string pong = (":PelmoTOC PONG PelmoTOC :" + token).substr(0, 510);
    const std::vector<std::string> expected =
        c.Handled ? std::vector<std::string>{pong, ":PelmoTOC PONG PelmoTOC :next"}
                  : std::vector<std::string>{LineTooLong, ":PelmoTOC PONG PelmoTOC :next"};
    EXPECT_EQ(Client->Lines(), expected) << c.Length;

    Client->ClearLines();
    Client->SendRaw("PING " + token);
    ASSERT_TRUE(Gateway->RunUntil(
        [&] { return support::Irc().UnfinishedLine().size() == c.Length || Client->HasLine(LineTooLong); }, 10000));
    Say({std::string(c.Ending) + "PING next"});
    EXPECT_EQ(Client->Lines(), expected) << c.Length << " in two writes";
  }
}

TEST_F(ConnectionTest, ManyLinesInOneReadAreEachHandledInOrder) {
  ConnectClient();
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "PING " + std::to_string(i) + "\n";
  Client->SendRaw(bytes);
  ASSERT_TRUE(Client->WaitForLineCount(20000, 60000));
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(Client->Lines()[static_cast<std::size_t>(i)], ":PelmoTOC PONG PelmoTOC :" + std::to_string(i));
  }
}

TEST_F(ConnectionTest, AMessageToABuddyHoldsUpNeitherTheLinesAfterItNorTheNextRead) {
  ConnectClient();
  // The second write lands 200 ms later, while the message's spacing runs.
  platform::TTimer later(nullptr);
  later.SetEnabled(false);
  later.SetInterval(200);
  later.OnTimer = [&] {
    later.SetEnabled(false);
    Client->SendRaw("PING late\r\n");
  };
  const std::uint32_t start = platform::GetTickCount();
  Client->SendRaw("PRIVMSG bob-AIM :hi\r\nPING waiting\r\n");
  later.SetEnabled(true);
  ASSERT_TRUE(Client->WaitForLine(":PelmoTOC PONG PelmoTOC :late"));
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC PONG PelmoTOC :waiting",
                                                        ":PelmoTOC PONG PelmoTOC :late"}));
  // Each was answered as it came, not after the message's 1000 ms spacing.
  EXPECT_LT(Client->LineTicks()[0] - start, 200u);
  EXPECT_LT(Client->LineTicks()[1] - start, 1000u);
}

TEST_F(ConnectionTest, ASecondLoopbackClientIsClosedWithoutAWord) {
  ConnectClient();
  support::TIrcTestClient second;
  ASSERT_TRUE(second.Connect(Gateway->IrcPort()));
  ASSERT_TRUE(second.WaitForDisconnect());
  EXPECT_TRUE(second.Received().empty());
  // The first client keeps its nick and hears nothing of it.
  Say({"WHOIS nobody"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{WhoisUnknown, WhoisEnd}));
}

TEST_F(ConnectionTest, APeerFromAnotherAddressIsRefusedAndTheClientIsTold) {
  ConnectClient();
  support::TForeignPeer peer("127.0.0.2", Gateway->IrcPort());
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(peer.WaitForClose());
  EXPECT_TRUE(peer.Received().empty());
  ASSERT_TRUE(Client->WaitForLine(Notice("NOTE: Unauthorized IRC server connection attempt from: 127.0.0.2")));
  // The refused peer never became the client.
  Say({"WHOIS nobody"});
  EXPECT_EQ(Client->Lines().back(), WhoisEnd);
}

TEST_F(ConnectionTest, ARefusalWithNoClientWaitsStampedInPlaybackAndIsReplayed) {
  support::TForeignPeer peer("127.0.0.2", Gateway->IrcPort());
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(peer.WaitForClose());
  EXPECT_TRUE(peer.Received().empty());
  ASSERT_EQ(support::Irc().Playback().Count(), 1u);
  EXPECT_EQ(WithoutStampTimes(support::Irc().Playback().Line(0)),
            Notice("NOTE: Unauthorized IRC server connection attempt from: 127.0.0.2") + " [Recvd:T]\r\n");

  const std::string stored = WithoutTimeTag(support::Irc().Playback().Line(0));
  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  EXPECT_TRUE(support::Irc().Playback().Empty());
  const std::int32_t at = Client->IndexOf(stored.substr(0, stored.size() - 2));
  ASSERT_GT(at, 0);
  EXPECT_EQ(Client->Lines()[static_cast<std::size_t>(at) - 1],
            Notice("Welcome back, heres what happened while you were disconnected:"));
  EXPECT_EQ(Client->Lines()[static_cast<std::size_t>(at) + 1], Notice("End of playback."));
}

TEST_F(ConnectionTest, TheListenerTakesConnectionsOnlyOn127001) {
  // The system refuses a connect to any other address of the machine, loopback ones included.
  platform::TClientSocket other(nullptr);
  int error = 0;
  bool connected = false;
  other.OnConnect = [&] { connected = true; };
  other.OnError = [&](int code, bool& handled) {
    error = code;
    handled = true;
  };
  other.SetHost("127.0.0.2");
  other.SetPort(Gateway->IrcPort());
  other.Open();
  ASSERT_TRUE(Gateway->RunUntil([&] { return connected || error != 0; }));
  EXPECT_FALSE(connected);
  EXPECT_EQ(error, platform::wsa::ConnectionRefused);
  EXPECT_EQ(support::Shell().IrcServer->BindAddress(), "127.0.0.1");
  EXPECT_TRUE(support::Irc().Playback().Empty());
}

TEST_F(ConnectionTest, RefusalsFromOneAddressWithinTenSecondsAreToldOnceAndThenAsACount) {
  ConnectClient();
  const std::string told = "NOTE: Unauthorized IRC server connection attempt from: ";
  const auto refuse = [this](const char* address) {
    support::TForeignPeer peer(address, Gateway->IrcPort());
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(peer.WaitForClose());
  };
  for (int i = 0; i < 5; ++i) refuse("127.0.0.2");
  refuse("127.0.0.3");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{Notice(told + "127.0.0.2"), Notice(told + "127.0.0.3")}));
  // The window's end tells the repeats; a refusal after it is told at once again.
  ASSERT_TRUE(Client->WaitForLine(Notice(told + "127.0.0.2 (4 more times within 10 seconds)"), 20000));
  refuse("127.0.0.2");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{Notice(told + "127.0.0.2"), Notice(told + "127.0.0.3"),
                                                        Notice(told + "127.0.0.2 (4 more times within 10 seconds)"),
                                                        Notice(told + "127.0.0.2")}));
}

TEST_F(ConnectionTest, AClientThatLeavesIsForgottenAndTheNextOneStartsUnregisteredAndClean) {
  ConnectClient();
  Client->SendRaw("WHOIS half");  // a line the client never finishes
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().UnfinishedLine().empty(); }));
  Client->Close();
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  EXPECT_EQ(support::Irc().Nick(), Nick);  // kept until the next client is accepted

  support::Irc().GatewayNotice("while away");
  EXPECT_EQ(support::Irc().Playback().Count(), 1u);

  Client = std::make_unique<support::TIrcTestClient>();
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().ClientConnected(); }));
  EXPECT_EQ(support::Irc().Nick(), "");
  // The first line of the new client is not glued to the old half line.
  ASSERT_TRUE(Client->Register("carol"));
  EXPECT_TRUE(Client->HasLine(":PelmoTOC 003 carol :Welcome to the TOC gateway to AIM"));
  EXPECT_EQ(Client->CountContaining("while away [Recvd:"), 1u);
}

TEST_F(ConnectionTest, AnErrorOnTheClientsConnectionIsTakenAsItsDisconnect) {
  ConnectClient();
  const auto connections = support::Shell().IrcServer->Connections();
  ASSERT_EQ(connections.size(), 1u);
  bool handled = false;
  support::Irc().IrcClientError(*connections[0], platform::wsa::ConnectionReset, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(support::Irc().ClientConnected());
  ASSERT_TRUE(Client->WaitForDisconnect());
  EXPECT_EQ(support::Irc().Nick(), Nick);  // nothing else changes
}

TEST_F(ConnectionTest, AClientThatResetsItsConnectionIsForgottenWithoutAnErrorBox) {
  if (!systemtest::ResetsReachThePeer()) GTEST_SKIP() << systemtest::NoResetsReason;
  support::TForeignPeer peer("127.0.0.1", Gateway->IrcPort());
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().ClientConnected(); }));
  peer.Reset();
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  EXPECT_TRUE(Gateway->ErrorBoxes().empty());
  support::Irc().GatewayNotice("after the reset");
  EXPECT_EQ(support::Irc().Playback().Count(), 1u);
}

TEST(IrcSession, HandlesTheListenersEventsWhileItLives) {
  platform::TServerSocket server(nullptr);
  {
    irc::TIrcSession session(server);
    EXPECT_TRUE(server.OnAccept && server.OnClientRead && server.OnClientDisconnect && server.OnClientError);
  }
  // The listener's owner frees it later: no handler may reach the freed session.
  EXPECT_FALSE(server.OnAccept || server.OnClientRead || server.OnClientDisconnect || server.OnClientError);
}

}  // namespace
}  // namespace irctest
