// The proxy switch: "Enable proxy service" opens and closes the listener, and
// ends both connections when it is turned off.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "platform/message_loop.h"
#include "state/gateway_state.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/scripted_toc_server.h"
#include "toc/flap.h"

namespace {

using support::TGatewayHarness;
using support::TGatewayOptions;

TGatewayOptions ProxyOff() {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  return options;
}

TEST(ProxySwitch, OffInTheFileKeepsEverythingClosedUntilTheBoxIsChecked) {
  TGatewayHarness gateway(ProxyOff());
  EXPECT_FALSE(gateway::ProxyCheckBox->Checked());
  EXPECT_FALSE(gateway::IrcServer->Active());
  EXPECT_FALSE(gateway::TocSocket->Active());

  // The listener takes the port of the last load, not what the edit shows now.
  gateway::LocalPortEdit->SetText("1");
  gateway::ProxyCheckBox->Click();
  ASSERT_TRUE(gateway::IrcServer->Active());
  EXPECT_EQ(gateway::IrcServer->Port(), gateway.IrcPort());
  gateway_test::TLoopbackClient client;
  EXPECT_TRUE(client.Connect(gateway.IrcPort()));

  gateway::ProxyCheckBox->Click();
  EXPECT_FALSE(gateway::IrcServer->Active());
  EXPECT_TRUE(client.WaitForClose());
}

TEST(ProxySwitch, AnyNumberButZeroCountsAsOn) {
  TGatewayOptions options;
  options.ProxyEnabled = "7";
  TGatewayHarness gateway(options);
  EXPECT_TRUE(gateway::ProxyCheckBox->Checked());
  EXPECT_TRUE(gateway::IrcServer->Active());
  gateway_test::TLoopbackClient client;
  EXPECT_TRUE(client.Connect(gateway.IrcPort()));
}

TEST(ProxySwitch, DoesNothingWhileStartingUp) {
  TGatewayHarness gateway(ProxyOff());
  gateway::StartingUp = true;
  gateway::ProxyCheckBox->Click();
  EXPECT_TRUE(gateway::ProxyCheckBox->Checked());
  EXPECT_FALSE(gateway::IrcServer->Active());
  gateway::StartingUp = false;
}

TEST(ProxySwitch, TakenPortIsReportedAndTheBoxStaysChecked) {
  TGatewayHarness gateway(ProxyOff());
  platform::TServerSocket squatter(nullptr);
  squatter.SetPort(gateway.IrcPort());
  squatter.Open();

  // As a user's click, through the loop, which reports what escapes a handler.
  platform::PostCall([] { gateway::ProxyCheckBox->Click(); });
  platform::ProcessMessages();

  EXPECT_EQ(gateway.ErrorBoxes().size(), 1u);
  EXPECT_TRUE(gateway::ProxyCheckBox->Checked());
  EXPECT_FALSE(gateway::IrcServer->Active());
}

TEST(ProxySwitch, TurningOffWhileSignedOnClosesTheIrcClientFirstThenTheTocConnection) {
  support::TScriptedTocServer toc;
  TGatewayOptions options;
  options.TocHost = "127.0.0.1";
  options.TocPort = std::to_string(toc.Port());
  TGatewayHarness gateway(options);

  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(client.Connect(gateway.IrcPort()));
  ASSERT_TRUE(gateway.RunUntil([] { return irc::ClientConnected(); }));
  gateway::TocSocket->Open();
  ASSERT_TRUE(toc.WaitForConnection());
  state::SignedOn = true;
  const std::uint32_t closesBefore = toc::ConnectionCloseCount();
  const std::size_t playbackBefore = irc::PlaybackBuffer.size();

  gateway::ProxyCheckBox->Click();

  EXPECT_FALSE(gateway::IrcServer->Active());
  EXPECT_FALSE(gateway::TocSocket->Active());
  EXPECT_EQ(toc::ConnectionCloseCount(), closesBefore + 1);  // the disconnect handler ran
  EXPECT_FALSE(state::SignedOn);
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_TRUE(toc.WaitForDisconnect());
  // The IRC client was gone when the TOC side reported its disconnect, so the
  // report waits for playback instead of reaching the client.
  EXPECT_EQ(client.Received().find("Disconnected: "), std::string::npos);
  ASSERT_GT(irc::PlaybackBuffer.size(), playbackBefore);
  EXPECT_TRUE(std::any_of(irc::PlaybackBuffer.begin() + static_cast<std::ptrdiff_t>(playbackBefore),
                          irc::PlaybackBuffer.end(),
                          [](const std::string& line) { return line.find("Disconnected: ") != std::string::npos; }));
}

}  // namespace
