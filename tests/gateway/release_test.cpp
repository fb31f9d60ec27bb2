// The release at unload: open connections close without any handler of the
// gateway's running.

#include <gtest/gtest.h>

#include <string>

#include "gateway/shell.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/scripted_toc_server.h"
#include "tests/support/slow_resolver.h"

namespace {

TEST(Release, OpenConnectionsCloseWithoutTheirDisconnectHandlers) {
  support::TScriptedTocServer toc;
  gateway_test::TLoopbackClient client;
  {
    support::TGatewayOptions options;
    options.TocHost = "127.0.0.1";
    options.TocPort = std::to_string(toc.Port());
    support::TGatewayHarness gateway(options);
    ASSERT_TRUE(client.Connect(gateway.IrcPort()));
    ASSERT_TRUE(gateway.RunUntil([] { return support::Irc().ClientConnected(); }));
    support::Shell().TocSocket->Open();
    ASSERT_TRUE(toc.WaitForConnection());
  }  // the harness releases the gateway here: a handler that ran now would
     // reach freed objects (the sanitizer build reports it) or tell the client

  EXPECT_TRUE(toc.WaitForDisconnect());
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_EQ(client.Received().find("Disconnected"), std::string::npos);
}

TEST(Release, AReleaseDuringEitherLookupOfTheConnectHearsNothingOfItsAnswer) {
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "during the peer's name" : "during the address");
    support::TScriptedTocServer toc;
    gateway_test::TLoopbackClient client;
    {
      support::TSlowResolver slow(reverse ? 0 : 300, reverse ? 300 : 0);
      {
        support::TGatewayOptions options;
        options.TocHost = "localhost";
        options.TocPort = std::to_string(toc.Port());
        support::TGatewayHarness gateway(options);
        ASSERT_TRUE(client.Connect(gateway.IrcPort()));
        ASSERT_TRUE(gateway.RunUntil([] { return support::Irc().ClientConnected(); }));
        support::Shell().TocSocket->Open();
        if (reverse) {
          ASSERT_TRUE(toc.WaitFor([&toc] { return toc.Accepted() == 1; }));
        }
      }
      // Past the answer, which a freed object would get (the sanitizer build reports it).
      platform::RunUntil([] { return false; }, 500);
    }
    EXPECT_TRUE(client.WaitForClose());
    EXPECT_EQ(toc.Accepted(), reverse ? 1 : 0);
    EXPECT_FALSE(toc.OpeningReceived());
    EXPECT_EQ(client.Received().find("Connected to"), std::string::npos);
  }
}

}  // namespace
