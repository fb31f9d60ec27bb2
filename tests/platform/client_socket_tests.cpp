#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::Pattern;
using platform_test::TClientLog;
using platform_test::TRefusingPort;
using platform_test::TTestServer;
using ClientSocket = LoopTest;
using Events = std::vector<std::string>;

TEST_F(ClientSocket, ARefusedConnectGivesOnlyTheErrorAndLeavesTheSocketInactive) {
  TRefusingPort refusing;
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("127.0.0.1");
  socket.SetPort(refusing.Port());
  socket.Open();
  EXPECT_TRUE(socket.Active());
  EXPECT_TRUE(log.Events.empty());  // never raised inside Open
  ASSERT_TRUE(Until([&] { return !log.Events.empty(); }));
  Until([] { return false; }, 50);
  EXPECT_EQ(log.Events, (Events{"error 10061 inactive"}));
  EXPECT_FALSE(socket.Active());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ClientSocket, FailuresOfOpenArriveThroughTheLoop) {
  const struct {
    const char* Host;
    std::int32_t Port;
    int Code;
  } cases[] = {
      {"", 5190, platform::wsa::HostNotFound},
      {"127.0.0.1", 70000, platform::wsa::InvalidArgument},
      {"127.0.0.1", -1, platform::wsa::InvalidArgument},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Host);
    platform::TClientSocket socket(nullptr);
    TClientLog log(socket);
    socket.SetHost(row.Host);
    socket.SetPort(row.Port);
    socket.Open();
    EXPECT_TRUE(log.Events.empty());
    platform::ProcessMessages();
    EXPECT_EQ(log.Events, (Events{"error " + std::to_string(row.Code) + " inactive"}));
  }
}

TEST_F(ClientSocket, ANameWithAnEmbeddedNulIsNotLookedUpAsItsPrefix) {
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  TTestServer server;
  socket.SetHost(std::string("127.0.0.1\0.example", 18));
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return !log.Events.empty(); }));
  EXPECT_EQ(log.Events, (Events{"error 11001 inactive"}));
}

TEST_F(ClientSocket, AnUnhandledErrorReachesTheErrorBoxAsASocketError) {
  TRefusingPort refusing;
  platform::TClientSocket socket(nullptr);
  socket.SetHost("127.0.0.1");
  socket.SetPort(refusing.Port());
  bool seen = false;
  socket.OnError = [&](int, bool&) { seen = true; };  // leaves handled false
  socket.Open();
  ASSERT_TRUE(Until([&] { return !Errors.empty(); }));
  EXPECT_TRUE(seen);
  EXPECT_NE(Errors[0].find("10061"), std::string::npos) << Errors[0];
}

TEST_F(ClientSocket, DataBeforeThePeersCloseIsDeliveredFirstThenOneDisconnect) {
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  // A handler that dispatches while it works, as the TOC read loop does: the
  // close that arrives meanwhile must wait for it.
  socket.OnRead = [&] {
    log.Data += socket.ReceiveText();
    log.Events.push_back("read begins");
    Until([] { return false; }, 30);
    log.Events.push_back("read ends");
  };
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return !server.Accepted.empty() && socket.Connected(); }));
  EXPECT_EQ(socket.RemoteAddress(), "127.0.0.1");
  server.Last().SendText("first ");
  server.Last().SendText("second");
  server.Last().Close();
  ASSERT_TRUE(Until([&] { return !socket.Active(); }));
  Until([] { return false; }, 50);
  EXPECT_EQ(log.Data, "first second");
  ASSERT_GE(log.Events.size(), 4u);
  EXPECT_EQ(log.Events.front(), "connect");
  EXPECT_EQ(log.Events.back(), "disconnect");
  EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "disconnect"), 1);
  EXPECT_EQ(log.Events[log.Events.size() - 2], "read ends");
}

TEST_F(ClientSocket, APeerResetGives10054ThenTheSocketCloses) {
  if (!systemtest::ResetsReachThePeer()) GTEST_SKIP() << systemtest::NoResetsReason;
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return !server.Accepted.empty() && socket.Connected(); }));
  ASSERT_TRUE(systemtest::ResetOnClose(server.Port()));
  server.Last().Close();
  ASSERT_TRUE(Until([&] { return !socket.Active(); }));
  EXPECT_EQ(log.Events, (Events{"connect", "error 10054 active", "disconnect"}));
}

TEST_F(ClientSocket, CloseRaisesTheDisconnectBeforeItReturnsAndDestroyingRaisesNothing) {
  TTestServer server;
  auto socket = std::make_unique<platform::TClientSocket>(nullptr);
  TClientLog log(*socket);
  socket->SetHost("127.0.0.1");
  socket->SetPort(server.Port());
  socket->Open();
  ASSERT_TRUE(Until([&] { return socket->Connected(); }));
  socket->Close();
  EXPECT_EQ(log.Events, (Events{"connect", "disconnect"}));
  socket->Close();  // not active: nothing
  EXPECT_EQ(log.Events.size(), 2u);

  socket->Open();
  ASSERT_TRUE(Until([&] { return socket->Connected(); }));
  socket.reset();
  ASSERT_TRUE(Until([&] { return server.Disconnects == 2; }));
  EXPECT_EQ(log.Events, (Events{"connect", "disconnect", "connect"}));
}

TEST_F(ClientSocket, ClosingAConnectingSocketRaisesTheDisconnectAndNoLaterError) {
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("");  // its lookup error is already on its way
  socket.Open();
  socket.Close();
  Until([] { return false; }, 50);
  EXPECT_EQ(log.Events, (Events{"disconnect"}));
}

TEST_F(ClientSocket, ALargeWriteArrivesWholeAndInOrderEvenWhenClosedAtOnce) {
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return socket.Connected(); }));
  const std::string big = Pattern(24u << 20);  // more than the kernel takes at once
  EXPECT_EQ(socket.SendText(big), static_cast<std::int32_t>(big.size()));
  EXPECT_EQ(socket.SendText("tail"), 4);
  socket.Close();
  ASSERT_TRUE(Until([&] { return server.Disconnects == 1; }, 20000));
  ASSERT_EQ(server.Data.size(), big.size() + 4);
  EXPECT_TRUE(server.Data.compare(0, big.size(), big) == 0);
  EXPECT_EQ(server.Data.substr(big.size()), "tail");
}

TEST_F(ClientSocket, AReadHandlerThatDispatchesSeesTheNextReadNestedInside) {
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  std::vector<std::string> trace;
  int depth = 0;
  socket.OnRead = [&] {
    ++depth;
    trace.push_back(std::to_string(depth) + ":" + socket.ReceiveText());
    if (depth == 1) {
      server.Last().SendText("two");
      Until([&] { return trace.size() == 2; }, 2000);
    }
    --depth;
  };
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return !server.Accepted.empty() && socket.Connected(); }));
  server.Last().SendText("one");
  ASSERT_TRUE(Until([&] { return trace.size() == 2; }));
  EXPECT_EQ(trace, (std::vector<std::string>{"1:one", "2:two"}));
}

// A dispatch may take the loop's last look at the kernel as current, but not
// after this process wrote to a peer of its own: the test's servers and the
// gateway share one loop, and a write then one dispatch must hand the bytes over.
TEST_F(ClientSocket, OneDispatchAfterAWriteToAPeerInThisProcessHandsItTheBytes) {
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return !server.Accepted.empty() && socket.Connected(); }));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    platform::ProcessMessages();  // a fresh look that finds nothing
    socket.SendText("up");
    platform::ProcessMessages();
    EXPECT_EQ(server.Data.size(), 2u * (round + 1));
    platform::ProcessMessages();
    server.Last().SendText("down");
    platform::ProcessMessages();
    EXPECT_EQ(log.Data.size(), 4u * (round + 1));
  }
}

TEST_F(ClientSocket, HostAndPortChangedWhileOpenTakeEffectAtTheNextOpen) {
  TTestServer first, second;
  platform::TClientSocket socket(nullptr);
  socket.SetHost("127.0.0.1");
  socket.SetPort(first.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return socket.Connected(); }));
  socket.SetHost("localhost");
  socket.SetPort(second.Port());
  EXPECT_TRUE(socket.Connected());
  socket.SendText("to the first");
  ASSERT_TRUE(Until([&] { return !first.Data.empty(); }));
  socket.Close();
  socket.Open();
  ASSERT_TRUE(Until([&] { return socket.Connected(); }));
  socket.SendText("to the second");
  ASSERT_TRUE(Until([&] { return !second.Data.empty(); }));
  EXPECT_EQ(first.Data, "to the first");
  EXPECT_EQ(second.Data, "to the second");
  EXPECT_EQ(socket.RemoteHost(), "localhost");
}

TEST_F(ClientSocket, ThePeerIsStillNamedInsideTheDisconnectHandler) {
  TTestServer server;
  platform::TClientSocket socket(nullptr);
  std::string named;
  socket.OnDisconnect = [&] { named = socket.RemoteAddress(); };
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return socket.Connected(); }));
  socket.Close();
  EXPECT_EQ(named, "127.0.0.1");
  EXPECT_EQ(socket.SendText("late"), 0);
}

TEST_F(ClientSocket, AHandlerMayFreeItsOwnSocket) {
  TTestServer server;
  auto* socket = new platform::TClientSocket(nullptr);
  bool freed = false;
  socket->OnRead = [&] {
    delete socket;
    freed = true;
  };
  socket->SetHost("127.0.0.1");
  socket->SetPort(server.Port());
  socket->Open();
  ASSERT_TRUE(Until([&] { return !server.Accepted.empty(); }));
  server.Last().SendText("bye");
  server.Last().Close();
  ASSERT_TRUE(Until([&] { return freed; }));
  Until([] { return false; }, 50);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
