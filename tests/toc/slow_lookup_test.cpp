// A slow name server at the connect: the IRC client is served throughout,
// and a lookup that runs out of time ends as a failed one does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/support/gateway_harness.h"
#include "tests/support/irc_test_client.h"
#include "tests/support/scripted_toc_server.h"
#include "tests/support/slow_resolver.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool HasLineStarting(const support::TIrcTestClient& client, const std::string& prefix) {
  const auto& lines = client.Lines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// On the real clock: the bound is the client's, in real time.
TEST(SlowLookups, PingsAreAnsweredWithin100MsThroughoutAConnectWhoseLookupsTakeSeconds) {
  support::TScriptedTocServer server;
  support::TGatewayOptions options;
  options.TestClock = false;
  options.TocHost = "localhost";
  options.TocPort = std::to_string(server.Port());
  support::TGatewayHarness gateway(options);
  support::TIrcTestClient client;
  ASSERT_TRUE(client.Connect(gateway.IrcPort()));
  ASSERT_TRUE(client.Register(UserNick));
  client.ClearLines();

  support::TSlowResolver slow(1000, 1000);
  const Clock::time_point start = Clock::now();
  client.SendLine("PRIVMSG #CONTACT_LIST :CONNECT JoeUser secret");
  long long slowest = 0;
  int pings = 0;
  while (!HasLineStarting(client, Notice("Connected to: ")) && MsSince(start) < 10000) {
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(client.Sync(5000)) << "ping " << pings;
    slowest = std::max(slowest, MsSince(sent));
    ++pings;
    client.WaitFor([] { return false; }, 20);
  }
  EXPECT_GE(MsSince(start), 2000);  // the two lookups did take their time
  EXPECT_GE(pings, 20);
  EXPECT_LE(slowest, 100);
  ASSERT_TRUE(server.WaitForCommand("toc_signon"));
  EXPECT_TRUE(server.OpeningReceived());
  EXPECT_TRUE(client.HasLine(Notice("Connected to: localhost")));
}

// The connect's own lookup out of time is the failed lookup's report; see
// FlapConnection.FailedConnectSaysNotConnectedEverywhereAndConnectTriesAgain.
// The peer's name out of time is the empty name, in both notices, and the
// sign-on goes on.
TEST(SlowLookups, APeerNameNotFoundInTimeIsTheEmptyNameAndTheSignOnGoesOn) {
  TTocSession session;
  support::TSlowResolver slow(0, 3000, 150);
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(session.Connect());
  EXPECT_LT(MsSince(start), 2500);
  EXPECT_TRUE(session.Client().HasLine(Notice("Connected to: ")));
  EXPECT_EQ(session.Client().CountContaining("Connected to: "), 1u);
  session.Server().CloseConnection();
  ASSERT_TRUE(session.Client().WaitForLineContaining(Notice("Disconnected: ")));
  EXPECT_TRUE(session.Client().HasLine(Notice("Disconnected: ")));
}

}  // namespace
}  // namespace toctest
