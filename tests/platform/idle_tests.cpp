// An idle process sleeps in its wait: measured on the real clock, in CPU time.
#include <cstdint>
#include <memory>

#include "platform/timer.h"
#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::TTestServer;
using Idle = LoopTest;

// Real time that each idle stretch lasts, and the CPU time it may use: a loop
// that spins uses about all of it even when it shares a slow machine.
constexpr std::uint32_t IdleMs = 400;
constexpr double MostCpuMs = 40;

double CpuMs() { return systemtest::ProcessCpuMs(); }

// The waits of the gateway: the loop's run, and a handler's wait that keeps
// dispatching on the tick count.
void RunFor(std::uint32_t ms) {
  platform::TTimer stop(nullptr);
  stop.SetInterval(ms);
  stop.OnTimer = [] { platform::Quit(); };
  platform::Run();
  platform::ClearQuit();
}

void WaitDispatching(std::uint32_t ms) {
  const std::uint32_t start = platform::GetTickCount();
  std::uint32_t elapsed;
  while ((elapsed = platform::GetTickCount() - start) <= ms) {
    platform::ProcessMessages();
    platform::WaitForMessages(ms + 1 - elapsed);
  }
}

struct TConnected {
  explicit TConnected(TTestServer& server) {
    Socket.SetHost("127.0.0.1");
    Socket.SetPort(server.Port());
    Socket.OnError = [](int, bool& handled) { handled = true; };
    Socket.Open();
  }
  platform::TClientSocket Socket{nullptr};
};

TEST_F(Idle, ListenersConnectionsAndTimersThatWaitUseNoCpu) {
  TTestServer server;
  TConnected idle(server);
  platform::TTimer later(nullptr);
  later.SetInterval(3600000);
  platform::TTimer disabled(nullptr);
  disabled.SetEnabled(false);
  ASSERT_TRUE(Until([&] { return idle.Socket.Connected() && server.Accepted.size() == 1; }));

  double before = CpuMs();
  RunFor(IdleMs);
  EXPECT_LT(CpuMs() - before, MostCpuMs) << "Run";

  before = CpuMs();
  WaitDispatching(IdleMs);
  EXPECT_LT(CpuMs() - before, MostCpuMs) << "a dispatching wait";
}

// The end of a connection that is found while its read handler waits is kept
// for later; the socket must not stay in poll and wake the wait all the time.
TEST_F(Idle, AnEndFoundWhileTheReadHandlerWaitsDoesNotWakeTheWait) {
  for (const bool reset : {false, true}) {
    if (reset && !systemtest::ResetsReachThePeer()) continue;  // see NoResetsReason
    SCOPED_TRACE(reset ? "reset" : "close");
    TTestServer server;
    TConnected client(server);
    ASSERT_TRUE(Until([&] { return client.Socket.Connected() && server.Accepted.size() == 1; }));
    double used = -1;
    bool disconnected = false;
    client.Socket.OnDisconnect = [&] { disconnected = true; };
    client.Socket.OnRead = [&] {
      client.Socket.ReceiveText();
      if (used >= 0) return;
      used = 0;
      if (reset) {
        EXPECT_TRUE(systemtest::ResetOnClose(server.Port()));
      }
      server.Last().Close();
      WaitDispatching(50);  // the end arrives and is found meanwhile
      const double before = CpuMs();
      WaitDispatching(IdleMs);
      used = CpuMs() - before;
      EXPECT_FALSE(disconnected);  // not before the handler is done
    };
    server.Last().SendText("x");
    ASSERT_TRUE(Until([&] { return disconnected; }));
    EXPECT_GE(used, 0);
    EXPECT_LT(used, MostCpuMs);
  }
}

}  // namespace
