#include <memory>
#include <string>
#include <vector>

#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::TClientLog;
using platform_test::TTestServer;
using ServerSocket = LoopTest;
using Events = std::vector<std::string>;

struct TConnectedClient {
  explicit TConnectedClient(std::int32_t port) : Log(Socket) {
    Socket.SetHost("127.0.0.1");
    Socket.SetPort(port);
    Socket.Open();
  }
  platform::TClientSocket Socket{nullptr};
  TClientLog Log;
};

TEST_F(ServerSocket, AcceptsReadsAndSeesOneDisconnectPerConnection) {
  platform::TServerSocket server(nullptr);
  Events events;
  server.OnAccept = [&](platform::TServerClientSocket& client) {
    events.push_back("accept " + client.RemoteAddress());
  };
  server.OnClientRead = [&](platform::TServerClientSocket& client) {
    events.push_back("read " + client.ReceiveText());
  };
  server.OnClientDisconnect = [&](platform::TServerClientSocket& client) {
    events.push_back(client.Connected() ? "disconnect while connected" : "disconnect");
  };
  server.SetPort(0);
  server.Open();
  ASSERT_TRUE(server.Active());
  ASSERT_GT(server.LocalPort(), 0);

  TConnectedClient client(server.LocalPort());
  ASSERT_TRUE(Until([&] { return client.Socket.Connected() && server.Connections().size() == 1; }));
  client.Socket.SendText("NICK user\r\n");
  ASSERT_TRUE(Until([&] { return events.size() == 2; }));
  client.Socket.Close();
  ASSERT_TRUE(Until([&] { return events.size() == 3; }));
  Until([] { return false; }, 50);
  EXPECT_EQ(events, (Events{"accept 127.0.0.1", "read NICK user\r\n", "disconnect"}));
  EXPECT_TRUE(server.Connections().empty());
}

TEST_F(ServerSocket, ClosingAClientOrTheListenerRaisesEachDisconnectAtOnce) {
  TTestServer server;
  TConnectedClient first(server.Port()), second(server.Port()), third(server.Port());
  ASSERT_TRUE(Until([&] { return server.Server.Connections().size() == 3; }));
  server.Accepted.front()->Close();
  EXPECT_EQ(server.Disconnects, 1);
  EXPECT_EQ(server.Server.Connections().size(), 2u);
  server.Server.Close();
  EXPECT_EQ(server.Disconnects, 3);
  EXPECT_FALSE(server.Server.Active());
  EXPECT_TRUE(server.Server.Connections().empty());
  EXPECT_EQ(server.Accepted.back()->SendText("late"), 0);
  ASSERT_TRUE(Until([&] { return !first.Socket.Active() && !second.Socket.Active() && !third.Socket.Active(); }));
  EXPECT_EQ(second.Log.Events, (Events{"connect", "disconnect"}));
}

TEST_F(ServerSocket, ACloseInsideTheAcceptHandlerRaisesTheDisconnect) {
  platform::TServerSocket server(nullptr);
  Events events;
  server.OnAccept = [&](platform::TServerClientSocket& client) {
    events.push_back("accept");
    client.Close();
  };
  server.OnClientDisconnect = [&](platform::TServerClientSocket&) { events.push_back("disconnect"); };
  server.Open();
  TConnectedClient client(server.LocalPort());
  ASSERT_TRUE(Until([&] { return events.size() == 2 && !client.Socket.Active(); }));
  EXPECT_EQ(events, (Events{"accept", "disconnect"}));
  EXPECT_TRUE(server.Connections().empty());
}

TEST_F(ServerSocket, OpeningATakenPortThrows10048AndStaysClosed) {
  TTestServer first;
  platform::TServerSocket second(nullptr);
  second.SetPort(first.Port());
  try {
    second.Open();
    FAIL() << "no exception";
  } catch (const platform::ESocketError& error) {
    EXPECT_EQ(error.Code, platform::wsa::AddressInUse);
    EXPECT_NE(std::string(error.what()).find("10048"), std::string::npos);
  }
  EXPECT_FALSE(second.Active());
  EXPECT_EQ(second.LocalPort(), 0);

  platform::TServerSocket outOfRange(nullptr);
  outOfRange.SetPort(65536);
  EXPECT_THROW(outOfRange.Open(), platform::ESocketError);
}

TEST_F(ServerSocket, DestroyingTheServerRaisesNothingAndDropsItsClients) {
  auto server = std::make_unique<TTestServer>();
  TConnectedClient client(server->Port());
  ASSERT_TRUE(Until([&] { return server->Accepted.size() == 1; }));
  auto kept = server->Accepted.front();
  int* disconnects = &server->Disconnects;
  server->Server.OnClientDisconnect = [&](platform::TServerClientSocket&) { ++*disconnects; };
  server.reset();
  ASSERT_TRUE(Until([&] { return !client.Socket.Active(); }));
  EXPECT_FALSE(kept->Connected());
  kept->Close();  // a closed connection's operations do nothing
  EXPECT_EQ(client.Log.Events, (Events{"connect", "disconnect"}));
}

TEST_F(ServerSocket, AClientResetWithoutAnErrorHandlerReachesTheErrorBox) {
  if (!systemtest::ResetsReachThePeer()) GTEST_SKIP() << systemtest::NoResetsReason;
  TTestServer server;
  auto client = std::make_unique<TConnectedClient>(server.Port());
  ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
  ASSERT_TRUE(systemtest::ResetClientOnClose(server.Port()));
  client.reset();
  ASSERT_TRUE(Until([&] { return server.Disconnects == 1; }));
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("10054"), std::string::npos) << Errors[0];
}

TEST_F(ServerSocket, AConnectionClosedByAnotherHandlerOfTheSamePassGetsNoLaterEvent) {
  platform::TServerSocket server(nullptr);
  std::vector<std::shared_ptr<platform::TServerClientSocket>> clients;
  Events events;
  const platform::TServerClientSocket* reader = nullptr;
  server.OnAccept = [&](platform::TServerClientSocket& client) { clients.push_back(client.shared_from_this()); };
  server.OnClientRead = [&](platform::TServerClientSocket& client) {
    events.push_back("read " + client.ReceiveText());
    reader = &client;
    for (auto& other : clients)
      if (other.get() != &client) other->Close();
  };
  // Named by who read, not by the order of the accepts (which Wine may turn round).
  server.OnClientDisconnect = [&](platform::TServerClientSocket& client) {
    events.push_back(std::string("disconnect ") + (&client == reader ? "the reader" : "the other"));
  };
  server.Open();
  TConnectedClient first(server.LocalPort()), second(server.LocalPort());
  ASSERT_TRUE(Until([&] { return first.Socket.Connected() && second.Socket.Connected() && clients.size() == 2; }));
  first.Socket.SendText("a");
  second.Socket.SendText("b");
  // Both are readable before the pass that handles them.
  Until([] { return false; }, 50);
  ASSERT_EQ(events.size(), 2u);
  Until([] { return false; }, 50);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0] == "read a" || events[0] == "read b") << events[0];
  EXPECT_EQ(events[1], "disconnect the other");
  EXPECT_TRUE(Errors.empty());
}

// A handler runs in place: closing its own connection only marks the watch,
// and a connection opened in the same handler (most likely on the descriptor
// just freed) is watched afresh.
TEST_F(ServerSocket, AConnectionClosedInItsOwnReadHandlerEndsThereAndOneOpenedInItWorks) {
  platform::TServerSocket server(nullptr);
  Events events;
  std::unique_ptr<TConnectedClient> next;
  server.OnClientRead = [&](platform::TServerClientSocket& client) {
    const std::string text = client.ReceiveText();
    events.push_back("read " + text);
    if (text != "first") return;
    client.Close();
    next = std::make_unique<TConnectedClient>(server.LocalPort());
  };
  server.OnClientDisconnect = [&](platform::TServerClientSocket&) { events.push_back("disconnect"); };
  server.Open();
  TConnectedClient first(server.LocalPort());
  ASSERT_TRUE(Until([&] { return first.Socket.Connected(); }));
  first.Socket.SendText("first");
  ASSERT_TRUE(Until([&] { return next != nullptr && next->Socket.Connected(); }));
  first.Socket.SendText("after the close");
  next->Socket.SendText("second");
  ASSERT_TRUE(Until([&] { return events.size() >= 3; }));
  Until([] { return false; }, 50);
  EXPECT_EQ(events, (Events{"read first", "disconnect", "read second"}));
  EXPECT_TRUE(Errors.empty());
}

}  // namespace

namespace {

// Listens on a free port, bound to address when one is given.
struct TBoundServer : TTestServer {
  explicit TBoundServer(const std::string& address) {
    Server.Close();
    Server.SetBindAddress(address);
    Server.Open();
  }
};

std::vector<std::string> ConnectTo(const char* host, std::int32_t port) {
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost(host);
  socket.SetPort(port);
  socket.Open();
  platform::RunUntil([&] { return !log.Events.empty(); }, 5000);
  return log.Events;
}

TEST_F(ServerSocket, ABoundListenerRefusesItsPortOnEveryOtherAddressBeforeAnyAccept) {
  TBoundServer bound("127.0.0.1");
  EXPECT_EQ(bound.Server.BindAddress(), "127.0.0.1");
  // Another address of this machine is a different destination: the system refuses it.
  EXPECT_EQ(ConnectTo("127.0.0.2", bound.Port()), (Events{"error 10061 inactive"}));
  EXPECT_TRUE(bound.Accepted.empty());
  EXPECT_EQ(ConnectTo("127.0.0.1", bound.Port()).front(), "connect");

  // Today's default, every interface, takes the same connection.
  TBoundServer everywhere("");
  EXPECT_EQ(ConnectTo("127.0.0.2", everywhere.Port()).front(), "connect");
}

TEST_F(ServerSocket, APeerFromAnotherLoopbackAddressStillReachesTheAcceptCheck) {
  // Binding limits where a connection goes, not where it comes from.
  TBoundServer bound("127.0.0.1");
  platform_test::TRawPeer peer(bound.Port(), "127.0.0.2");
  ASSERT_TRUE(peer.Connected);
  ASSERT_TRUE(Until([&] { return bound.Accepted.size() == 1; }));
  EXPECT_EQ(bound.Last().RemoteAddress(), "127.0.0.2");
}

TEST_F(ServerSocket, ABindAddressThatCannotBeUsedThrowsAndLeavesTheListenerClosed) {
  const struct {
    const char* Address;
    int Code;
  } cases[] = {{"localhost", platform::wsa::InvalidArgument},
               {"127.0.0.1 ", platform::wsa::InvalidArgument},
               {"127.1", platform::wsa::InvalidArgument},
               {"256.0.0.1", platform::wsa::InvalidArgument},
               {"198.51.100.7", platform::wsa::AddressNotAvailable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    platform::TServerSocket server(nullptr);
    server.SetBindAddress(c.Address);
    try {
      server.Open();
      ADD_FAILURE() << "no exception";
    } catch (const platform::ESocketError& error) {
      EXPECT_EQ(error.Code, c.Code);
    }
    EXPECT_FALSE(server.Active());
  }
  platform::TServerSocket withNul(nullptr);
  withNul.SetBindAddress(std::string("127.0.0.1\0x", 11));
  EXPECT_THROW(withNul.Open(), platform::ESocketError);
}

}  // namespace
