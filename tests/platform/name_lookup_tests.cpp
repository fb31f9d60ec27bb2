// The lookups of a connect run beside the loop: a slow name server holds up
// neither timers nor other sockets, the connect is told once the peer's name
// is known, and a socket closed or freed meanwhile hears nothing of it.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "socket_fixture.h"
#include "tests/support/slow_resolver.h"

namespace {

using platform_test::LoopTest;
using platform_test::TClientLog;
using platform_test::TTestServer;
using NameLookup = LoopTest;
using Events = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(NameLookup, ASlowNameServerLeavesTheLoopRunningAndTheConnectWaitsForThePeersName) {
  TTestServer server;
  support::TSlowResolver slow(300, 300);
  platform::TTimer timer(nullptr);
  timer.SetInterval(10);
  Clock::time_point lastTick = Clock::now();
  long long longestGap = 0;
  timer.OnTimer = [&] {
    longestGap = std::max(longestGap, MsSince(lastTick));
    lastTick = Clock::now();
  };
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("localhost");
  socket.SetPort(server.Port());
  const Clock::time_point start = Clock::now();
  lastTick = start;
  socket.Open();
  EXPECT_LT(MsSince(start), 100);
  ASSERT_TRUE(Until([&] { return !log.Events.empty(); }, 5000));
  EXPECT_GE(MsSince(start), 600);  // both lookups were slow
  EXPECT_LE(longestGap, 100);
  EXPECT_EQ(log.Events, (Events{"connect"}));
  EXPECT_EQ(socket.RemoteHost(), "localhost");
  EXPECT_EQ(socket.RemoteAddress(), "127.0.0.1");
  EXPECT_TRUE(Errors.empty());
}

// Bytes and the end that come while the name is looked up wait for the connect.
TEST_F(NameLookup, WhatThePeerSendsWhileItsNameIsLookedUpComesAfterTheConnect) {
  TTestServer server;
  server.Server.OnAccept = [](platform::TServerClientSocket& client) {
    client.SendText("hello");
    client.Close();
  };
  support::TSlowResolver slow(0, 300);
  platform::TClientSocket socket(nullptr);
  TClientLog log(socket);
  socket.SetHost("127.0.0.1");
  socket.SetPort(server.Port());
  socket.Open();
  ASSERT_TRUE(Until([&] { return std::find(log.Events.begin(), log.Events.end(), "disconnect") != log.Events.end(); }));
  EXPECT_EQ(log.Events, (Events{"connect", "read", "disconnect"}));
  EXPECT_EQ(log.Data, "hello");
}

TEST_F(NameLookup, ASocketClosedOrFreedDuringEitherLookupHearsNothingOfIt) {
  const struct {
    const char* Name;
    bool Reverse;  // during the peer's name, after the connect itself
    bool Free;     // freed instead of closed
  } cases[] = {{"close during the address", false, false},
               {"free during the address", false, true},
               {"close during the name", true, false},
               {"free during the name", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestServer server;
    Events events;
    {
      support::TSlowResolver slow(c.Reverse ? 0 : 300, c.Reverse ? 300 : 0);
      auto socket = std::make_unique<platform::TClientSocket>(nullptr);
      auto log = std::make_unique<TClientLog>(*socket);
      socket->SetHost("localhost");
      socket->SetPort(server.Port());
      socket->Open();
      if (c.Reverse) {
        ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
      }
      EXPECT_TRUE(log->Events.empty());
      if (c.Free) {
        socket.reset();
      } else {
        socket->Close();
        EXPECT_EQ(log->Events, (Events{"disconnect"}));
        EXPECT_FALSE(socket->Active());
      }
      // Past the end of the lookup: its answer reaches nobody.
      Until([] { return false; }, 500);
      EXPECT_EQ(log->Events, c.Free ? Events{} : Events{"disconnect"});
      if (c.Reverse) {
        EXPECT_EQ(server.Disconnects, 1);
      } else {
        EXPECT_TRUE(server.Accepted.empty());
      }
    }
    // The next connect is looked up as ever.
    platform::TClientSocket next(nullptr);
    TClientLog log(next);
    next.SetHost("localhost");
    next.SetPort(server.Port());
    next.Open();
    ASSERT_TRUE(Until([&] { return !log.Events.empty(); }));
    EXPECT_EQ(log.Events, (Events{"connect"}));
    EXPECT_EQ(next.RemoteHost(), "localhost");
  }
  EXPECT_TRUE(Errors.empty());
}

// Out of time, a lookup ends as a failed one: the connect's with 11001, as a
// name that does not exist; the peer's with the empty name, and the connect goes on.
TEST_F(NameLookup, ALookupPastItsTimeEndsAsAFailedOneDoes) {
  TTestServer server;
  {
    platform::TClientSocket failed(nullptr);
    TClientLog failedLog(failed);
    failed.SetHost(std::string("local\0host", 10));
    failed.SetPort(server.Port());
    failed.Open();
    ASSERT_TRUE(Until([&] { return !failedLog.Events.empty(); }));

    support::TSlowResolver slow(2000, 0, 150);
    platform::TClientSocket late(nullptr);
    TClientLog lateLog(late);
    late.SetHost("localhost");
    late.SetPort(server.Port());
    const Clock::time_point start = Clock::now();
    late.Open();
    ASSERT_TRUE(Until([&] { return !lateLog.Events.empty(); }));
    EXPECT_LT(MsSince(start), 1500);
    EXPECT_EQ(lateLog.Events, failedLog.Events);
    EXPECT_EQ(lateLog.Events, (Events{"error 11001 inactive"}));
  }
  {
    support::TSlowResolver slow(0, 2000, 150);
    platform::TClientSocket socket(nullptr);
    TClientLog log(socket);
    socket.SetHost("127.0.0.1");
    socket.SetPort(server.Port());
    const Clock::time_point start = Clock::now();
    socket.Open();
    ASSERT_TRUE(Until([&] { return !log.Events.empty(); }));
    EXPECT_LT(MsSince(start), 1500);
    EXPECT_EQ(log.Events, (Events{"connect"}));
    EXPECT_EQ(socket.RemoteHost(), "");
    EXPECT_EQ(socket.RemoteAddress(), "127.0.0.1");
    socket.SendText("still works");
    ASSERT_TRUE(Until([&] { return server.Data == "still works"; }));
  }
}

// A hanging name server holds the one worker; lookups that ran out of time
// behind it are not asked afterwards, so the next one waits for the hanging
// one alone.
TEST_F(NameLookup, LookupsOutOfTimeBehindAHangingOneAreNotAskedAfterwards) {
  TTestServer server;
  const Clock::time_point start = Clock::now();
  std::vector<std::unique_ptr<platform::TClientSocket>> gaveUp;
  std::vector<std::unique_ptr<TClientLog>> logs;
  {
    support::TSlowResolver slow(1000, 0, 150);
    for (int i = 0; i < 3; ++i) {
      gaveUp.push_back(std::make_unique<platform::TClientSocket>(nullptr));
      logs.push_back(std::make_unique<TClientLog>(*gaveUp.back()));
      gaveUp.back()->SetHost("localhost");
      gaveUp.back()->SetPort(server.Port());
      gaveUp.back()->Open();
    }
    ASSERT_TRUE(Until([&] {
      return std::all_of(logs.begin(), logs.end(), [](const auto& log) { return !log->Events.empty(); });
    }));
    for (const auto& log : logs) EXPECT_EQ(log->Events, (Events{"error 11001 inactive"}));
  }
  platform::TClientSocket next(nullptr);
  TClientLog log(next);
  next.SetHost("localhost");
  next.SetPort(server.Port());
  next.Open();
  ASSERT_TRUE(Until([&] { return !log.Events.empty(); }));
  EXPECT_EQ(log.Events, (Events{"connect"}));
  // The first hanging lookup's second, not three of them.
  EXPECT_LT(MsSince(start), 1800);
}

}  // namespace
