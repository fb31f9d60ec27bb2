// The release at unload: open connections close without any handler of the
// gateway's running.

#include <gtest/gtest.h>

#include <string>

#include "gateway/shell.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/scripted_toc_server.h"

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

}  // namespace
