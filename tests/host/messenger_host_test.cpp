// The stand-in host's machinery: loading modules, and the real plugin module
// driven through it across the ABI, exactly as pelmo-messenger drives it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "messenger/host.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "tests/host/request_recorder.h"
#include "tests/host/temp_directory.h"

namespace {

using hosttest::TTempDirectory;

class MessengerHost : public ::testing::Test {
 protected:
  MessengerHost() : Host([this](const std::string& line) { Output.push_back(line); }) {}

  bool Printed(const std::string& text) const {
    for (const std::string& line : Output) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> Output;
  messenger::THost Host;
  TTempDirectory Data;
};

TEST_F(MessengerHost, SaysWhichPartOfLoadingAModuleFailed) {
  EXPECT_FALSE(Host.LoadModule(Data.Path() + "/missing.so"));
  EXPECT_NE(Host.LastError().find("cannot load the plugin " + Data.Path() + "/missing.so"), std::string::npos);

  // A library that loads but is no plugin.
#if defined(_WIN32)
  const std::string platform = "ws2_32.dll";
#else
  const std::string platform = std::string(PELMO_BIN_DIR) + "/libpelmoplatform.so";
#endif
  EXPECT_FALSE(Host.LoadModule(platform));
  EXPECT_NE(Host.LastError().find("does not export plugin_version"), std::string::npos) << Host.LastError();
  EXPECT_FALSE(Host.ModuleLoaded());
  EXPECT_EQ(Host.PluginVersion(), 0);
  EXPECT_EQ(Host.SendEvent("start"), 0);
}

TEST_F(MessengerHost, DrivesTheRealModuleThroughLoadStartPagesAndUnload) {
  Data.Write("PELMOTOC.INI", hosttest::QuietSettings);
  ASSERT_TRUE(Host.LoadModule(PELMO_MODULE_PATH)) << Host.LastError();
  EXPECT_EQ(Host.PluginVersion(), 1);

  // "load": the plugin writes its identity into the host's record.
  EXPECT_EQ(Host.SendLoad(Data.WithSlash()), 0);
  const host::LoadRecord& load = Host.LastLoadRecord();
  EXPECT_EQ(std::strlen(load.Guid), 36u) << load.Guid;  // a GUID in registry text form
  EXPECT_GT(std::strlen(load.InfoText1), 0u);
  EXPECT_GT(std::strlen(load.VersionText), 0u);
  EXPECT_EQ(load.InfoText3[sizeof load.InfoText3 - 1], 0);
  EXPECT_TRUE(Host.Requests().empty());

  // Names in another case are no events.
  EXPECT_EQ(Host.SendEvent("Start"), 0);
  EXPECT_EQ(Host.SendEvent("STOP"), 0);
  EXPECT_TRUE(Host.Requests().empty());

  // "start" twice registers the one page once; the identifier is the plugin's.
  Host.SendEvent("start");
  Host.SendEvent("start");
  ASSERT_EQ(Host.CountRequests("prefsInitialize"), 1u);
  EXPECT_EQ(Host.Requests().front().Identifier.size(), 36u);
  EXPECT_EQ(Host.Requests().front().Identifier, std::string(load.Guid));
  ASSERT_EQ(Host.PageNames().size(), 1u);
  host::PrefsInitRecord init;
  std::memcpy(&init, Host.Requests().front().Bytes.data(), sizeof init);
  EXPECT_EQ(init.Size, static_cast<std::int32_t>(sizeof init));
  EXPECT_EQ(init.PageFlag, 1);
  EXPECT_EQ(init.FirstSubPage, nullptr);
  Host.SendEvent("stop");
  Host.SendEvent("start");
  EXPECT_EQ(Host.CountRequests("prefsInitialize"), 1u);

  // Show, show again, hide and show: "dialogAdd" once.
  EXPECT_EQ(Host.ShowPreferences(8, 9), 0);
  EXPECT_EQ(Host.CountRequests("dialogAdd"), 1u);
  ASSERT_EQ(Host.PageWindows().size(), 1u);
  const platform::HWND page = Host.PageWindows().front();
  EXPECT_EQ(std::string(Host.LastShowRecord().PageName), Host.PageNames().front());
  EXPECT_GT(std::strlen(Host.LastShowRecord().PageInfo.FirstText), 0u);
  EXPECT_EQ(Host.LastShowRecord().PageInfo.Size, static_cast<std::int32_t>(sizeof(host::PageInfoRecord)));
  EXPECT_EQ(platform::GetParent(page), Host.PreferencesWindow());
  EXPECT_TRUE(platform::IsWindowVisible(page));
  EXPECT_EQ(platform::GetWindowRect(page).Left, 8);
  Host.ShowPreferences(30, 30);
  Host.HidePreferences();
  EXPECT_FALSE(platform::IsWindowVisible(page));
  Host.ShowPreferences(40, 40);
  EXPECT_EQ(Host.CountRequests("dialogAdd"), 1u);
  EXPECT_EQ(platform::GetWindowRect(page).Left, 8);

  // Actions: 1 keeps it, 0 closes it, 2 on a closed page does nothing.
  EXPECT_EQ(Host.PreferencesAction(1), 0);
  EXPECT_EQ(Host.CountRequests("dialogRemove"), 0u);
  Host.PreferencesAction(0);
  EXPECT_EQ(Host.CountRequests("dialogRemove"), 1u);
  EXPECT_TRUE(Host.PageWindows().empty());
  Host.PreferencesAction(2);
  EXPECT_EQ(Host.CountRequests("dialogRemove"), 1u);
  Host.ShowPreferences(50, 60);
  EXPECT_EQ(Host.CountRequests("dialogAdd"), 2u);
  EXPECT_EQ(platform::GetWindowRect(page).Left, 50);
  Host.PreferencesAction(2);
  EXPECT_EQ(Host.CountRequests("dialogRemove"), 2u);

  for (const messenger::THostRequest& request : Host.Requests()) {
    if (request.Request == "dialogAdd" || request.Request == "dialogRemove") {
      host::DialogRecord record;
      ASSERT_EQ(request.Bytes.size(), sizeof record);
      std::memcpy(&record, request.Bytes.data(), sizeof record);
      EXPECT_EQ(record.Size, static_cast<std::int32_t>(sizeof record));
      EXPECT_EQ(record.Window, page);
    }
  }

  Host.SendEvent("stop");
  Host.SendEvent("unload");
  Host.UnloadModule();
  EXPECT_FALSE(Host.ModuleLoaded());
  EXPECT_EQ(Host.PluginVersion(), 0);
}

// The host's alert machinery against the framework in this process.
class MessengerAlerts : public MessengerHost {
 protected:
  MessengerAlerts() {
    platform::SetTestClock(5000);
    host::PluginObject = new host::TMyPlugin(hosttest::TestGuid, "", "", "", "", 1);
    Host.AttachExports(&plugin_version, &plugin_main);
    Host.SendLoad(Data.WithSlash());
  }
  ~MessengerAlerts() override {
    Host.UnloadModule();
    host::ReleasePluginObject();
    platform::ClearTestClock();
  }
  host::TSystrayAlert* PluginAlert(std::int32_t index) {
    return dynamic_cast<host::TSystrayAlert*>(host::PluginObject->Items.Item(index));
  }
};

TEST_F(MessengerAlerts, AnAlertIsShownAndEndsAfterItsTimeWithAlertDestroy) {
  host::RaiseSystrayAlert("Pelmo-TOC", "Connected\x1b[2J");
  ASSERT_EQ(Host.Alerts().size(), 1u);
  const messenger::THostAlert& alert = *Host.Alerts().front();
  EXPECT_EQ(alert.Text, "Pelmo-TOC - Connected\x1b[2J");
  EXPECT_EQ(PluginAlert(0)->HostId, alert.Id);
  EXPECT_TRUE(Printed("Alert 1: Pelmo-TOC - Connected?[2J"));
  EXPECT_TRUE(PluginAlert(0)->Active);  // "alert_create" changes nothing

  EXPECT_FALSE(platform::RunUntil([&] { return !alert.Shown; }, Host.AlertShowMs - 100));
  EXPECT_TRUE(PluginAlert(0)->Active);
  EXPECT_TRUE(platform::RunUntil([&] { return !alert.Shown; }, 1000));
  EXPECT_FALSE(PluginAlert(0)->Active);

  // The next "start" shows it again.
  Host.SendEvent("start");
  EXPECT_EQ(Host.CountRequests("systraySetAlert"), 2u);
  EXPECT_TRUE(PluginAlert(0)->Active);
}

TEST_F(MessengerAlerts, DismissingEndsOnlyThatAlert) {
  host::RaiseSystrayAlert("Pelmo-TOC", "one");
  host::RaiseSystrayAlert("Pelmo-TOC", "two");
  EXPECT_FALSE(Host.DismissAlert(99));
  EXPECT_TRUE(Host.DismissAlert(2));
  EXPECT_FALSE(Host.DismissAlert(2));
  EXPECT_TRUE(PluginAlert(0)->Active);
  EXPECT_FALSE(PluginAlert(1)->Active);
}

TEST_F(MessengerAlerts, BroadcastRegistrationsAreKeptUntilDisabled) {
  auto* broadcast = new host::TBroadcastAlert(host::PluginObject);
  host::PluginObject->Items.Add(broadcast);
  Host.SendEvent("start");
  ASSERT_EQ(Host.Broadcasts().size(), 1u);
  EXPECT_EQ(Host.Broadcasts().front().Id, broadcast->HostId);
  Host.Broadcast(1, 2, nullptr);
  Host.SendEvent("stop");
  EXPECT_TRUE(Host.Broadcasts().empty());
  EXPECT_TRUE(host::PluginObject->EnableListRedraw(false));
  EXPECT_EQ(Host.Requests().back().Value, 1u);
}

}  // namespace
