// The real plugin module in the stand-in host: its own start-up at load, its
// first settings load, its IRC listener, its page as the host draws it, and
// its release at unload.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gateway/shell.h"
#include "messenger/host.h"
#include "messenger/page_drawing.h"
#include "messenger/page_lookup.h"
#include "messenger/page_picture.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/free_port.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/scripted_toc_server.h"
#include "tests/support/slow_resolver.h"
#include "tests/support/temp_directory.h"

namespace {

// True when one row holds every part, each to the right of the one before.
bool OnOneRow(const std::vector<std::string>& rows, const std::vector<std::string>& parts) {
  for (const std::string& row : rows) {
    std::size_t at = 0;
    bool all = true;
    for (const std::string& part : parts) {
      at = row.find(part, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += part.size();
    }
    if (all) return true;
  }
  return false;
}

bool Drawn(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(Module, InTheHostListensOnTheFilePortDrawsItsPageAndClosesAtUnload) {
  support::TTempDirectory temp("pelmo-module");
  ASSERT_FALSE(temp.Path().empty());
  const std::string directory = temp.WithSlash();
  const std::int32_t port = support::FreePort();
  std::ofstream(directory + "PELMOTOC.INI") << "[Settings]\r\nEdit3=" << port << "\r\n";

  messenger::THost host([](const std::string&) {});
  ASSERT_TRUE(host.LoadModule(PELMO_MODULE_PATH)) << host.LastError();
  EXPECT_EQ(host.PluginVersion(), 1);
  host.SendLoad(directory);
  host.SendEvent("start");
  EXPECT_EQ(host.PageNames().size(), 1u);

  // The module's first tick opens its listener; its IRC server then registers a client.
  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(platform::RunUntil([&client, port] { return client.Connect(port, 50); }, 5000));
  client.Send("NICK tester\r\nUSER tester 0 * :Tester\r\n");
  const std::string versionLine = " 004 tester PelmoTOC v" + gateway::VersionText() + " ";
  EXPECT_TRUE(platform::RunUntil(
      [&client, &versionLine] { return client.Received().find(versionLine) != std::string::npos; }, 5000))
      << client.Received();

  // The host draws the page as the module laid it out, after the first load.
  host.ShowPreferences(6, 6);
  ASSERT_EQ(host.PageWindows().size(), 1u);
  messenger::TPageLookup pages;
  platform::TWinControl* page = pages(host.PageWindows()[0]);
  ASSERT_NE(page, nullptr);
  std::vector<std::string> drawing = messenger::DrawPage(*page);
  const std::vector<std::string> parts = {
      "[6,6 388x406] form SettingsForm",
      "[11,12 363x280] group box InfoGroupBox \"Disclaimer\"",
      "[12,15 336x242] memo InfoMemo",
      "[314,260 34x12] label MoreLabel \"...more\"",
      "[11,296 363x100] group box SettingsGroupBox \"Settings\"",
      "ProxyCheckBox [x] \"Enable proxy service\"",
      "SystrayCheckBox [x] \"Systray Alerts\"",
      "label StatusLabel \"Not connected to AIM",
      "[95,42 94x20] edit TocHostEdit [toc.oscar.aol.com]",
      "[95,71 94x20] edit TocPortEdit [5190]",
      "[258,42 90x20] edit LocalPortEdit [" + std::to_string(port) + "]",
      "[277,71 70x22] button SaveButton <Save>",
      "[198,71 70x22] button ResetButton <Reset>",
  };
  for (const std::string& part : parts) {
    EXPECT_TRUE(Drawn(drawing, part)) << part;
  }

  // The picture that the console shows: labels beside their edits, the
  // buttons on the row of the TOC port, the status beside the proxy switch.
  const std::vector<std::string> picture = messenger::DrawPagePicture(*page);
  const std::string portEdit = "[" + std::to_string(port);
  const std::vector<std::vector<std::string>> rows = {
      {"Systray Alerts [x]"},
      {"+- Disclaimer -"},
      {"...more"},
      {"+- Settings -"},
      {"[x] Enable proxy service", "Not connected to AIM"},
      {"TOC hostname:", "[toc.oscar.aol.com]", "Local port:", portEdit},
      {"TOC port:", "[5190", "[   Reset    ]", "[    Save    ]"},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(OnOneRow(picture, row)) << row.front() << "\n" << ::testing::PrintToString(picture);
  }

  platform::TControl* more = messenger::FindControlByName(*page, "MoreLabel");
  ASSERT_NE(more, nullptr);
  more->Click();
  // Looked up again: where the page is a model of its windows, it is made afresh.
  page = pages(host.PageWindows()[0]);
  ASSERT_NE(page, nullptr);
  drawing = messenger::DrawPage(*page);
  EXPECT_TRUE(Drawn(drawing, "[11,12 363x384] group box InfoGroupBox \"Information\""));
  EXPECT_TRUE(Drawn(drawing, "[314,366 34x12] label MoreLabel \"...back\""));
  EXPECT_FALSE(Drawn(drawing, "SettingsGroupBox"));
  EXPECT_FALSE(Drawn(drawing, "SystrayCheckBox"));
  host.HidePreferences();

  host.UnloadModule();
  EXPECT_EQ(host.PluginVersion(), 0);
  EXPECT_TRUE(client.WaitForClose());
}

// The module goes while its TOC connect is being looked up: the answer that
// comes later reaches nothing of it, and nothing of it is left running (a
// crash here, or a report of the sanitizer build).
TEST(Module, UnloadedInTheMiddleOfALookupItLeavesNothingBehind) {
  support::TTempDirectory temp("pelmo-module");
  ASSERT_FALSE(temp.Path().empty());
  const std::string directory = temp.WithSlash();
  const std::int32_t port = support::FreePort();
  support::TScriptedTocServer toc;
  std::ofstream(directory + "PELMOTOC.INI") << "[Settings]\r\nEdit1=localhost\r\nEdit2=" << toc.Port()
                                            << "\r\nEdit3=" << port << "\r\n";

  messenger::THost host([](const std::string&) {});
  ASSERT_TRUE(host.LoadModule(PELMO_MODULE_PATH)) << host.LastError();
  host.SendLoad(directory);
  host.SendEvent("start");
  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(platform::RunUntil([&client, port] { return client.Connect(port, 50); }, 5000));
  client.Send("NICK tester\r\nUSER tester 0 * :Tester\r\n");
  ASSERT_TRUE(platform::RunUntil([&client] { return client.Received().find("#CONTACT_LIST") != std::string::npos; },
                                 5000));

  {
    // Where the module has a platform of its own (Windows), its lookups are
    // not slowed, and the unload comes as soon after the asking as it can.
    support::TSlowResolver slow(500, 500);
    client.Send("PRIVMSG #CONTACT_LIST :CONNECT joe pw\r\n");
    ASSERT_TRUE(platform::RunUntil(
        [&client] { return client.Received().find("TOPIC #CONTACT_LIST :Connecting to ") != std::string::npos; },
        5000));
    host.UnloadModule();
    platform::RunUntil([] { return false; }, 800);
  }
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_EQ(host.PluginVersion(), 0);
  EXPECT_FALSE(toc.OpeningReceived());
}

}  // namespace
