// The proxy switch: "Enable proxy service" opens and closes the listener, and
// ends both connections when it is turned off.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "platform/message_loop.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/scripted_toc_server.h"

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
  EXPECT_FALSE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_FALSE(support::Shell().TocSocket->Active());

  // The listener takes the port of the last load, not what the edit shows now.
  support::Shell().LocalPortEdit->SetText("1");
  support::Shell().ProxyCheckBox->Click();
  ASSERT_TRUE(support::Shell().IrcServer->Active());
  EXPECT_EQ(support::Shell().IrcServer->Port(), gateway.IrcPort());
  gateway_test::TLoopbackClient client;
  EXPECT_TRUE(client.Connect(gateway.IrcPort()));

  support::Shell().ProxyCheckBox->Click();
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_TRUE(client.WaitForClose());
}

TEST(ProxySwitch, AnyNumberButZeroCountsAsOn) {
  TGatewayOptions options;
  options.ProxyEnabled = "7";
  TGatewayHarness gateway(options);
  EXPECT_TRUE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_TRUE(support::Shell().IrcServer->Active());
  gateway_test::TLoopbackClient client;
  EXPECT_TRUE(client.Connect(gateway.IrcPort()));
}

TEST(ProxySwitch, DoesNothingWhileStartingUp) {
  TGatewayHarness gateway(ProxyOff());
  support::Shell().StartingUp = true;
  support::Shell().ProxyCheckBox->Click();
  EXPECT_TRUE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  support::Shell().StartingUp = false;
}

TEST(ProxySwitch, TakenPortIsReportedAndTheBoxStaysChecked) {
  TGatewayHarness gateway(ProxyOff());
  platform::TServerSocket squatter(nullptr);
  squatter.SetPort(gateway.IrcPort());
  squatter.Open();

  // As a user's click, through the loop, which reports what escapes a handler.
  platform::PostCall([] { support::Shell().ProxyCheckBox->Click(); });
  platform::ProcessMessages();

  ASSERT_EQ(gateway.ErrorBoxes().size(), 1u);
  EXPECT_TRUE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  // Whose listener, which port, what the system said, and where to change it.
  const std::string& box = gateway.ErrorBoxes()[0];
  for (const std::string& part :
       {"PelmoTOC could not open its IRC listener on port " + std::to_string(gateway.IrcPort()) + ": ",
        std::string("Socket error 10048 (address already in use) on bind"), std::string("Local port"),
        std::string("Edit3 in PELMOTOC.INI")})
    EXPECT_NE(box.find(part), std::string::npos) << part << "\n" << box;
}

TEST(ProxySwitch, TurningOffWhileSignedOnClosesTheIrcClientFirstThenTheTocConnection) {
  support::TScriptedTocServer toc;
  TGatewayOptions options;
  options.TocHost = "127.0.0.1";
  options.TocPort = std::to_string(toc.Port());
  TGatewayHarness gateway(options);

  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(client.Connect(gateway.IrcPort()));
  ASSERT_TRUE(gateway.RunUntil([] { return support::Irc().ClientConnected(); }));
  ASSERT_TRUE(support::SignOnTo(toc, gateway, "someone"));
  const std::size_t playbackBefore = support::Irc().Playback().Count();

  support::Shell().ProxyCheckBox->Click();

  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_FALSE(support::Shell().TocSocket->Active());
  EXPECT_FALSE(support::Toc().IsSignedOn());
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_TRUE(toc.WaitForDisconnect());
  // The IRC client was gone when the TOC side reported its disconnect, so the
  // report waits for playback instead of reaching the client.
  EXPECT_EQ(client.Received().find("Disconnected: "), std::string::npos);
  ASSERT_GT(support::Irc().Playback().Count(), playbackBefore);
  const std::vector<std::string> stored = support::Irc().Playback().Lines();
  EXPECT_TRUE(std::any_of(stored.begin() + static_cast<std::ptrdiff_t>(playbackBefore), stored.end(),
                          [](const std::string& line) { return line.find("Disconnected: ") != std::string::npos; }));
}

}  // namespace
