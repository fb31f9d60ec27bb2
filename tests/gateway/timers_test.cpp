// The timers' ticks: each fires once per enabling; the TOC side's init-done
// timer completes the sign-on with toc_init_done, the welcome notice and the
// connected topic; LoadTimer reads the settings once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "platform/clock.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/scripted_toc_server.h"

namespace {

using support::TGatewayHarness;
using support::TGatewayOptions;

bool PlaybackHolds(const std::string& text) {
  const std::vector<std::string> stored = support::Irc().Playback().Lines();
  return std::any_of(stored.begin(), stored.end(),
                     [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Runs the loop for ms of (virtual) time.
void RunFor(TGatewayHarness& gateway, std::uint32_t ms) {
  gateway.RunUntil([] { return false; }, ms);
}

TEST(InitDoneTimer, ASecondSignOnWithinSevenSecondsSendsInitDoneOnceAtTheFirstDeadline) {
  support::TScriptedTocServer toc;
  TGatewayOptions options;
  options.TocHost = "127.0.0.1";
  options.TocPort = std::to_string(toc.Port());
  options.ProxyEnabled = "0";
  TGatewayHarness gateway(options);
  support::Toc().Connect("someone", "secret");
  ASSERT_TRUE(toc.WaitForCommand("toc_signon"));

  const std::uint32_t firstAt = platform::GetTickCount();
  toc.SendSignOn();
  ASSERT_TRUE(gateway.RunUntil([] { return support::Toc().InitDonePending(); }));
  RunFor(gateway, 3000);
  toc.SendSignOn();
  ASSERT_TRUE(toc.WaitForCommand("toc_init_done", 20000));
  const std::uint32_t sentAfter = platform::GetTickCount() - firstAt;
  EXPECT_GE(sentAfter, 7000u);
  EXPECT_LT(sentAfter, 8000u);
  EXPECT_FALSE(support::Toc().InitDonePending());

  RunFor(gateway, 10000);
  EXPECT_EQ(toc.CommandsStartingWith("toc_init_done").size(), 1u);
  // No IRC client is connected: the notice waits for playback; the topic also
  // shows on the page. Without a NICK the topic names the sign-on name.
  EXPECT_TRUE(PlaybackHolds("Buddylist update complete, welcome to AIM."));
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), "Connected to AIM as someone");
}

TEST(LoadTimer, TicksOnceAndDisablesItself) {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  TGatewayHarness gateway(options);
  EXPECT_FALSE(support::Shell().LoadTimer->Enabled());
  // A later change of the file is read only by "Reset", never by the timer.
  gateway.WriteSettingsFile("[Settings]\r\nEdit3=7003\r\nCheckbox1=0\r\n");
  RunFor(gateway, 100);
  EXPECT_EQ(support::Shell().IrcServer->Port(), gateway.IrcPort());
}

}  // namespace
