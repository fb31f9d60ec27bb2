// Windows' counterpart of the descriptor checks: every way a socket ends, and
// connections closed in the accept handler, give their handles back.

#include <memory>
#include <vector>

#include "socket_fixture.h"
#include "testing/raw_socket.h"

namespace {

using platform_test::LoopTest;
using platform_test::Pattern;
using platform_test::TRefusingPort;
using platform_test::TTestServer;
using Handles = LoopTest;

// Connects, refuses, fails a lookup, closes from either end, destroys, and
// closes with bytes still queued; then closes the listener.
void EveryWayToEnd(LoopTest& test, bool& done) {
  done = false;
  TRefusingPort refusing;
  TTestServer server;
  platform::TClientSocket refused(nullptr), unknown(nullptr), closed(nullptr), byPeer(nullptr);
  auto destroyed = std::make_unique<platform::TClientSocket>(nullptr);
  for (auto* socket : {&refused, &unknown, &closed, &byPeer, destroyed.get()}) {
    socket->OnError = [](int, bool& handled) { handled = true; };
    socket->SetHost(socket == &unknown ? "" : "127.0.0.1");
    socket->SetPort(socket == &refused ? refusing.Port() : server.Port());
    socket->Open();
  }
  ASSERT_TRUE(platform::RunUntil(
      [&] { return server.Accepted.size() == 3 && !refused.Active() && !unknown.Active() && closed.Connected(); },
      5000));
  closed.SendText(Pattern(4u << 20));  // leaves bytes queued behind the close
  closed.Close();
  destroyed.reset();
  ASSERT_TRUE(platform::RunUntil([&] { return server.Data.size() == (4u << 20) && server.Disconnects == 2; }, 20000));
  for (auto& client : server.Accepted)
    if (client->Connected()) client->Close();
  ASSERT_TRUE(platform::RunUntil([&] { return !byPeer.Active(); }, 5000));
  server.Server.Close();
  (void)test;
  done = true;
}

TEST_F(Handles, EveryWayASocketEndsGivesItsHandlesBack) {
  bool done = false;
  // The first round opens what Windows Sockets keeps for the process.
  EveryWayToEnd(*this, done);
  ASSERT_TRUE(done);
  const long before = systemtest::OpenHandleCount();
  ASSERT_GT(before, 0);
  for (int round = 0; round < 3; ++round) {
    EveryWayToEnd(*this, done);
    ASSERT_TRUE(done);
  }
  EXPECT_EQ(systemtest::OpenHandleCount(), before);
}

TEST_F(Handles, ConnectionsClosedInTheAcceptHandlerGiveTheirHandlesBack) {
  platform::TServerSocket server(nullptr);
  server.SetPort(0);
  int disconnects = 0;
  server.OnAccept = [](platform::TServerClientSocket& client) { client.Close(); };
  server.OnClientDisconnect = [&](platform::TServerClientSocket&) { ++disconnects; };
  server.Open();
  auto connectSome = [&](int count) {
    std::vector<std::unique_ptr<systemtest::TRawSocket>> peers;
    for (int i = 0; i < count; ++i) {
      peers.push_back(std::make_unique<systemtest::TRawSocket>());
      peers.back()->StartConnect(server.LocalPort());
    }
    const int target = disconnects + count;
    EXPECT_TRUE(Until([&] { return disconnects == target; }));
  };
  connectSome(4);
  const long before = systemtest::OpenHandleCount();
  connectSome(40);
  EXPECT_EQ(systemtest::OpenHandleCount(), before);
}

}  // namespace
