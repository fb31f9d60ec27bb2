// The loop runs one handler at a time, and a socket's read event brings a
// bounded slice: what its owner has not taken holds further reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/message_loop.h"
#include "platform/timer.h"
#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::TTestServer;
using Nesting = LoopTest;

constexpr std::size_t ReadSlice = 64 * 1024;

TEST_F(Nesting, TheHookSeesAHandlerThatDispatchesInsideItself) {
  platform::ResetDeepestHandlerNesting();
  bool inner = false;
  platform::PostCall([&inner] {
    platform::PostCall([&inner] { inner = true; });
    platform::ProcessMessages();
  });
  ASSERT_TRUE(Until([&inner] { return inner; }));
  EXPECT_EQ(platform::DeepestHandlerNesting(), 2);
}

TEST_F(Nesting, PostedCallsTimersAndReadsEachRunOnTheirOwn) {
  platform::ResetDeepestHandlerNesting();
  TTestServer server;
  platform::TClientSocket client(nullptr);
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  client.Open();
  int posted = 0;
  std::function<void()> again = [&] {
    if (++posted < 1000) platform::PostCall(again);
  };
  platform::PostCall(again);
  int ticks = 0;
  platform::TTimer timer(nullptr);
  timer.SetInterval(1);
  timer.OnTimer = [&ticks] { ++ticks; };
  ASSERT_TRUE(Until([&] { return client.Connected() && !server.Accepted.empty(); }));
  client.SendText(std::string(200000, 'x'));
  ASSERT_TRUE(Until([&] { return posted == 1000 && ticks >= 3 && server.Data.size() == 200000; }));
  EXPECT_EQ(platform::DeepestHandlerNesting(), 1);
}

TEST_F(Nesting, UntakenBytesHoldFurtherReadsUntilTheOwnerTakesThem) {
  platform::TServerSocket server(nullptr);
  server.SetPort(0);
  std::shared_ptr<platform::TServerClientSocket> accepted;
  server.OnAccept = [&](platform::TServerClientSocket& c) { accepted = c.shared_from_this(); };
  int events = 0;
  bool taking = false;
  std::vector<std::size_t> slices;
  std::string received;
  server.OnClientRead = [&](platform::TServerClientSocket& c) {
    ++events;
    if (!taking) return;
    const std::string bytes = c.ReceiveText();
    slices.push_back(bytes.size());
    received += bytes;
  };
  server.Open();
  platform::TClientSocket client(nullptr);
  client.SetHost("127.0.0.1");
  client.SetPort(server.LocalPort());
  client.Open();
  ASSERT_TRUE(Until([&] { return client.Connected() && accepted != nullptr; }));
  const std::string burst(1 << 20, 'b');
  client.SendText(burst);

  // Not taken: one event, and no further one however long the loop runs,
  // which sleeps meanwhile rather than spin on the waiting bytes.
  ASSERT_TRUE(Until([&] { return events == 1; }));
  const double cpuStart = systemtest::ProcessCpuMs();
  Until([] { return false; }, 300);
  EXPECT_EQ(events, 1);
  EXPECT_LT(systemtest::ProcessCpuMs() - cpuStart, 150.0);

  // Taken later: what the event brought, then the rest, a slice per event.
  received = accepted->ReceiveText();
  EXPECT_GT(received.size(), 0u);
  EXPECT_LE(received.size(), ReadSlice);
  taking = true;
  ASSERT_TRUE(Until([&] { return received.size() == burst.size(); }));
  EXPECT_EQ(received, burst);
  ASSERT_FALSE(slices.empty());
  EXPECT_LE(*std::max_element(slices.begin(), slices.end()), ReadSlice);
}

}  // namespace
