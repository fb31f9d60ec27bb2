// Start-up and release through the in-process harness: the objects and their
// order, the identity the host receives, the page's texts and picture.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gateway/page_texts.h"
#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/irc_test_client.h"
#include "tests/support/scripted_toc_server.h"

namespace {

using support::TGatewayHarness;
using support::TGatewayOptions;

TGatewayOptions BeforeFirstTick() {
  TGatewayOptions options;
  options.RunFirstTick = false;
  return options;
}

bool IsRegistryGuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

TEST(StartUp, LeavesEveryObjectInItsStartedState) {
  TGatewayHarness gateway(BeforeFirstTick());

  EXPECT_FALSE(support::Shell().StartingUp);
  EXPECT_EQ(support::Shell().ApplicationHandle, platform::GetDesktopWindow());

  ASSERT_NE(support::Shell().SettingsForm, nullptr);
  EXPECT_EQ(support::Shell().SettingsForm->BorderStyle, platform::TBorderStyle::None);
  EXPECT_EQ(support::Shell().SettingsForm->Width(), 388);
  EXPECT_EQ(support::Shell().SettingsForm->Height(), 406);
  EXPECT_FALSE(support::Shell().SettingsForm->Visible());

  EXPECT_FALSE(support::Toc().InitDonePending());
  EXPECT_FALSE(support::Toc().AutoReplyHeld());
  EXPECT_FALSE(support::Toc().SignOnWatchRunning());
  EXPECT_TRUE(support::Shell().LoadTimer->Enabled());
  EXPECT_EQ(support::Shell().LoadTimer->Interval(), 1u);

  // Start-up reads no settings and opens no socket.
  EXPECT_FALSE(support::Shell().TocSocket->Active());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_EQ(support::Shell().TocSocket->Host(), "");
  EXPECT_EQ(support::Shell().TocSocket->Port(), 0);
  EXPECT_EQ(support::Shell().IrcServer->Port(), 0);
  EXPECT_FALSE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().SystrayCheckBox->Checked());
  EXPECT_EQ(support::Shell().TocHostEdit->Text(), "");
  EXPECT_EQ(support::Shell().TocPortEdit->Text(), "");
  EXPECT_EQ(support::Shell().LocalPortEdit->Text(), "");
}

// The TOC side's timers are its own, as the IRC side's are.
TEST(StartUp, SettingsFormOwnsLoadTimerControlsAndSocketsInCreationOrder) {
  TGatewayHarness gateway(BeforeFirstTick());

  std::vector<std::string> order;
  for (platform::TComponent* component : support::Shell().SettingsForm->Components()) {
    if (component == support::Shell().LoadTimer) order.push_back("LoadTimer");
    else if (component == support::Shell().TocSocket) order.push_back("TocSocket");
    else if (component == support::Shell().IrcServer) order.push_back("IrcServer");
    else if (auto* control = dynamic_cast<platform::TControl*>(component)) order.push_back(control->Name);
    else order.push_back("?");
  }
  const std::vector<std::string> expected = {
      "InfoGroupBox",  "InfoMemo",        "SettingsGroupBox",
      "TocHostLabel",  "TocPortLabel",   "LocalPortLabel", "StatusLabel",    "MoreLabel",
      "SaveButton",    "ResetButton",    "LocalPortEdit", "TocPortEdit",     "TocHostEdit",
      "SystrayCheckBox", "ProxyCheckBox", "TocSocket",    "IrcServer",       "LoadTimer"};
  EXPECT_EQ(order, expected);
}

TEST(StartUp, HostReceivesTheIdentityAndRegistersOnePage) {
  TGatewayHarness gateway;
  const host::LoadRecord& record = gateway.LoadRecord();

  EXPECT_TRUE(IsRegistryGuid(record.Guid)) << record.Guid;
  EXPECT_EQ(plugin_version(), 1);
  EXPECT_EQ(std::string(record.VersionText), gateway::VersionText());
  EXPECT_NE(gateway::VersionText(), "");
  EXPECT_NE(gateway::IrcServerText(), "");
  for (const char* text : {record.InfoText1, record.InfoText2, record.InfoText3}) EXPECT_GT(std::strlen(text), 0u);
  EXPECT_EQ(host::PluginObject->Info.DataDirectory, gateway.DataDirectory());

  const std::vector<support::THostRequest> registered = gateway.RequestsNamed(host::RequestPrefsInitialize);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].Identifier, std::string(record.Guid));
  EXPECT_EQ(registered[0].Text, gateway::PageNameText());
  host::PrefsInitRecord init;
  std::memcpy(&init, registered[0].Record.data(), sizeof init);
  EXPECT_EQ(init.PageFlag, 1);
  EXPECT_EQ(init.FirstSubPage, nullptr);
}

TEST(StartUp, ShownPageCarriesItsTextsAndThePicture) {
  TGatewayHarness gateway;
  const std::string name = gateway::PageNameText();

  host::PrefsShowRecord show{};
  show.Show = 1;
  show.PageName = name.c_str();
  show.Window = platform::CreateWindowHandle(0);
  show.X = 5;
  show.Y = 7;
  gateway.SendEvent(host::EventPrefsShow, &show);

  EXPECT_EQ(std::string(show.PageInfo.FirstText), gateway::PageFirstText());
  const std::string second = show.PageInfo.SecondText;
  const std::string versionEnd = gateway::VersionText() + "]";
  EXPECT_EQ(second.rfind(gateway::PageSecondTextStart(), 0), 0u) << second;
  ASSERT_GE(second.size(), versionEnd.size());
  EXPECT_EQ(second.substr(second.size() - versionEnd.size()), versionEnd) << second;

  ASSERT_NE(support::Shell().PageBitmap, nullptr);
  EXPECT_NE(show.PageInfo.Bitmap, 0u);
  EXPECT_EQ(show.PageInfo.Bitmap, support::Shell().PageBitmap->Handle());
  platform::TBitmapInfo info;
  ASSERT_TRUE(platform::GetBitmapInfo(show.PageInfo.Bitmap, info));
  EXPECT_EQ(info.Width, 48);
  EXPECT_EQ(info.Height, 48);
  EXPECT_EQ(info.BitsPerPixel, 24);
  EXPECT_TRUE(support::Shell().SettingsForm->Visible());

  show.Show = 0;
  gateway.SendEvent(host::EventPrefsShow, &show);
  platform::DestroyWindow(show.Window);
}

TEST(StartUp, ScrambledTextsComeBackAsPlainPrintableText) {
  EXPECT_EQ(gateway::PluginInfoText1(), "PelmoTOC");
  EXPECT_EQ(gateway::PageNameText(), "PelmoTOC");
  for (const std::string& text :
       {gateway::PluginInfoText1(), gateway::PluginVersionText(), gateway::PluginInfoText2(), gateway::PluginInfoText3(),
        gateway::PageNameText(), gateway::PageFirstText(), gateway::PageSecondTextStart(),
        gateway::PageSecondTextVersion(), gateway::IrcServerVersionText()}) {
    ASSERT_FALSE(text.empty());
    for (const char c : text) ASSERT_TRUE(c >= ' ' && c <= '~') << text;
  }
}

TEST(StartUp, TextsAreNotPlainInTheModule) {
  std::ifstream file(PELMO_MODULE_PATH, std::ios::binary);
  ASSERT_TRUE(file) << PELMO_MODULE_PATH;
  const std::string module((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const std::string& text : {gateway::PluginInfoText2(), gateway::PluginInfoText3(), gateway::PageFirstText(),
                                  gateway::PageSecondTextStart(), gateway::IrcServerText()}) {
    ASSERT_GT(text.size(), 8u);
    EXPECT_EQ(module.find(text), std::string::npos) << text;
  }
}

TEST(Release, EmptiesEverythingAndAllowsAnotherStartUp) {
  {
    // Every part of the state made to hold something, the way a session does.
    support::TScriptedTocServer server;
    TGatewayOptions options;
    options.TocHost = "127.0.0.1";
    options.TocPort = std::to_string(server.Port());
    TGatewayHarness gateway(options);
    support::TIrcTestClient client;
    ASSERT_TRUE(client.Connect(gateway.IrcPort()));
    ASSERT_TRUE(client.Register("alice"));
    client.Close();
    ASSERT_TRUE(gateway.RunUntil([] { return !support::Irc().ClientConnected(); }));
    ASSERT_TRUE(support::SignOnTo(server, gateway, "me"));
    support::Toc().SetAway("out");
    server.SendNick("someone");
    server.SendConfig("m 1\ng Buddies\nb x\n");
    server.SendPause();
    server.SendRaw(std::string("*\x02\0", 3));
    support::Irc().GatewayNotice("kept");
    ASSERT_TRUE(gateway.RunUntil([] {
      const toc::TTocConnection& toc = support::Toc();
      return toc.Paused() && toc.FlapUnread().size() == 3 && toc.BuddyListKnown();
    }));
    EXPECT_EQ(support::Buddies().BuddyLast, 0);
    EXPECT_EQ(support::Toc().ConnectedName(), "someone");
    EXPECT_FALSE(support::Toc().KeptBuddyList().empty());
    EXPECT_EQ(support::Irc().Nick(), "alice");
    EXPECT_FALSE(support::Irc().Playback().Empty());
    gateway::Release();

    EXPECT_EQ(plugin_version(), 0);
    EXPECT_EQ(plugin_main(host::EventStart, nullptr), 0);
    EXPECT_EQ(host::PluginObject, nullptr);
    EXPECT_EQ(gateway::Instance, nullptr);
  }
  // Everything starts again from its value at load.
  TGatewayHarness again;
  EXPECT_EQ(plugin_version(), 1);
  EXPECT_TRUE(support::Shell().IrcServer->Active());
  EXPECT_TRUE(support::Shell().DisclaimerShown);
  EXPECT_FALSE(support::Shell().StartingUp);
  const toc::TTocConnection& toc = support::Toc();
  EXPECT_EQ(support::Buddies().BuddyLast, -1);
  EXPECT_TRUE(support::Buddies().BuddyTable.empty());
  EXPECT_FALSE(toc.IsSignedOn());
  EXPECT_EQ(toc.ConnectedName(), "");
  EXPECT_EQ(toc.KeptBuddyList(), "");
  EXPECT_FALSE(toc.BuddyListKnown());
  EXPECT_FALSE(toc.Paused());
  EXPECT_EQ(toc.FlapUnread(), "");
  EXPECT_EQ(toc.WaitingIms(), 0u);
  EXPECT_EQ(support::Irc().Nick(), "");
  EXPECT_TRUE(support::Irc().Playback().Empty());
}

}  // namespace
