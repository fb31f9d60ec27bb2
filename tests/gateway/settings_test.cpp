// The settings file: defaults and fallbacks when loading, what "Save" and
// "Reset" write and read back, and the error of a file that cannot be written.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "platform/profile.h"
#include "state/charset.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/free_port.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/scripted_toc_server.h"

namespace {

using support::TGatewayHarness;
using support::TGatewayOptions;

TGatewayOptions WithFile(const std::string& contents) {
  TGatewayOptions options;
  options.RawSettings = contents;
  return options;
}

std::string ReadKey(const TGatewayHarness& gateway, const char* key) {
  return platform::GetPrivateProfileString("Settings", key, "<missing>", gateway.SettingsPath());
}

struct TLoadCase {
  const char* Name;
  std::string File;  // the proxy service stays off in every row: no listener binds
  std::string TocHostEdit;
  std::string TocPortEdit;
  std::int32_t TocPort;
  std::string LocalPortEdit;
  std::int32_t IrcPort;
  bool Systray;
  std::vector<std::string> ErrorBoxes = {};  // a port that cannot work is told, with the port used instead
};

const std::string Off = "Checkbox1=0\r\n";

std::string NoTocPort(const std::string& value) {
  return "PELMOTOC.INI: Edit2=\"" + value + "\" is not a port from 1 to 65535; the TOC port is 5190.";
}
std::string NoLocalPort(const std::string& value) {
  return "PELMOTOC.INI: Edit3=\"" + value + "\" is not a port from 1 to 65535; the local IRC port is 6667.";
}

const TLoadCase LoadCases[] = {
    {"section without keys", "[Settings]\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "6667", 6667, true},
    {"all keys", "[Settings]\r\nEdit1=toc.example.net\r\nEdit2=9898\r\nEdit3=7000\r\n" + Off + "Checkbox2=0\r\n",
     "toc.example.net", "9898", 9898, "7000", 7000, false},
    {"empty TOC port", "[Settings]\r\nEdit2=\r\n" + Off, "toc.oscar.aol.com", "", 5190, "6667", 6667, true,
     {NoTocPort("")}},
    {"hexadecimal local port", "[Settings]\r\nEdit3=$1A0B\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "$1A0B",
     6667, true},
    {"0x TOC port", "[Settings]\r\nEdit2=0x1F90\r\n" + Off, "toc.oscar.aol.com", "0x1F90", 8080, "6667", 6667, true},
    {"letters as local port", "[Settings]\r\nEdit3=abc\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "abc", 6667,
     true, {NoLocalPort("abc")}},
    {"digits and letters as local port", "[Settings]\r\nEdit3=6x\r\n" + Off, "toc.oscar.aol.com", "5190", 5190,
     "6x", 6667, true, {NoLocalPort("6x")}},
    {"port 0", "[Settings]\r\nEdit2=0\r\nEdit3=0\r\n" + Off, "toc.oscar.aol.com", "0", 5190, "0", 6667, true,
     {NoTocPort("0"), NoLocalPort("0")}},
    {"ports 1 and 65535", "[Settings]\r\nEdit2=65535\r\nEdit3=1\r\n" + Off, "toc.oscar.aol.com", "65535", 65535,
     "1", 1, true},
    {"port above 65535", "[Settings]\r\nEdit2=65536\r\nEdit3=70000\r\n" + Off, "toc.oscar.aol.com", "65536", 5190,
     "70000", 6667, true, {NoTocPort("65536"), NoLocalPort("70000")}},
    {"negative port", "[Settings]\r\nEdit3=-1\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "-1", 6667, true,
     {NoLocalPort("-1")}},
    {"port beyond 32 bits", "[Settings]\r\nEdit3=99999999999\r\n" + Off, "toc.oscar.aol.com", "5190", 5190,
     "99999999999", 6667, true, {NoLocalPort("99999999999")}},
    {"alerts switch 7", "[Settings]\r\nCheckbox2=7\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "6667", 6667, true},
    {"alerts switch not a number", "[Settings]\r\nCheckbox2=no\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "6667",
     6667, true},
    {"alerts switch empty", "[Settings]\r\nCheckbox2=\r\n" + Off, "toc.oscar.aol.com", "5190", 5190, "6667", 6667,
     true},
    {"keys of another section", "[Other]\r\nEdit3=1234\r\nCheckbox2=0\r\n[Settings]\r\n" + Off, "toc.oscar.aol.com",
     "5190", 5190, "6667", 6667, true},
    {"section name in small letters", "[settings]\r\nEdit3=7001\r\n" + Off, "toc.oscar.aol.com", "5190", 5190,
     "7001", 7001, true},
    {"repeated key: the first counts", "[Settings]\r\nEdit3=7005\r\nEdit3=7006\r\n" + Off, "toc.oscar.aol.com",
     "5190", 5190, "7005", 7005, true},
    {"enormous file", std::string(4 << 20, 'x') + "\r\n[Settings]\r\nEdit3=7007\r\n" + Off, "toc.oscar.aol.com",
     "5190", 5190, "7007", 7007, true},
    {"binary lines before the section",
     std::string("\x01\x02\xff\xfe\x00junk=\x80\x81\r\n", 14) + "[Settings]\r\n" + Off, "toc.oscar.aol.com",
     "5190", 5190, "6667", 6667, true},
};

void PrintTo(const TLoadCase& row, std::ostream* out) { *out << row.Name; }

class LoadSettingsTable : public testing::TestWithParam<TLoadCase> {};

TEST_P(LoadSettingsTable, FillsTheEditsAndGivesTheSocketsTheirPorts) {
  const TLoadCase& row = GetParam();
  TGatewayHarness gateway(WithFile(row.File));

  EXPECT_EQ(support::Shell().TocHostEdit->Text(), row.TocHostEdit);
  EXPECT_EQ(support::Shell().TocPortEdit->Text(), row.TocPortEdit);
  EXPECT_EQ(support::Shell().LocalPortEdit->Text(), row.LocalPortEdit);
  EXPECT_EQ(support::Shell().TocSocket->Host(), row.TocHostEdit);
  EXPECT_EQ(support::Shell().TocSocket->Port(), row.TocPort);
  EXPECT_EQ(support::Shell().IrcServer->Port(), row.IrcPort);
  EXPECT_EQ(support::Shell().SystrayCheckBox->Checked(), row.Systray);
  EXPECT_FALSE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_FALSE(support::Shell().TocSocket->Active());
  EXPECT_EQ(gateway.ErrorBoxes(), row.ErrorBoxes);
}

INSTANTIATE_TEST_SUITE_P(Rows, LoadSettingsTable, testing::ValuesIn(LoadCases),
                         [](const testing::TestParamInfo<TLoadCase>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.Name)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

TEST(LoadSettings, MissingFileGivesTheDefaultsAndRunsTheProxySwitchOnce) {
  TGatewayOptions options;
  options.WriteSettings = false;
  options.RunFirstTick = false;
  TGatewayHarness gateway(options);
  // The default would bind 6667 for real; count the switch instead of running it.
  int switches = 0;
  support::Shell().ProxyCheckBox->OnClick = [&switches] { ++switches; };
  gateway.RunFirstTick();

  EXPECT_EQ(switches, 1);
  EXPECT_TRUE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_TRUE(support::Shell().SystrayCheckBox->Checked());
  EXPECT_EQ(support::Shell().TocHostEdit->Text(), "toc.oscar.aol.com");
  EXPECT_EQ(support::Shell().TocPortEdit->Text(), "5190");
  EXPECT_EQ(support::Shell().LocalPortEdit->Text(), "6667");
  EXPECT_EQ(support::Shell().TocSocket->Host(), "toc.oscar.aol.com");
  EXPECT_EQ(support::Shell().TocSocket->Port(), 5190);
  EXPECT_EQ(support::Shell().IrcServer->Port(), 6667);
  EXPECT_FALSE(gateway.SettingsFileExists());

  support::Shell().SaveButton->Click();
  ASSERT_TRUE(gateway.SettingsFileExists());
  EXPECT_EQ(ReadKey(gateway, "Edit1"), "toc.oscar.aol.com");
  EXPECT_EQ(ReadKey(gateway, "Edit2"), "5190");
  EXPECT_EQ(ReadKey(gateway, "Edit3"), "6667");
  EXPECT_EQ(ReadKey(gateway, "Checkbox1"), "1");
  EXPECT_EQ(ReadKey(gateway, "Checkbox2"), "1");
}

TEST(LoadSettings, TheCharsetReachesTheBridgeAndAnUnknownOneIsToldAndReadAsNone) {
  struct TCase {
    std::optional<std::string> Value;
    state::TCharset Charset;
    bool Told;
  };
  const TCase cases[] = {
      {std::nullopt, state::TCharset::None, false}, {"", state::TCharset::None, false},
      {"UTF-8", state::TCharset::Utf8, false},      {"utf8", state::TCharset::Utf8, false},
      {"latin1", state::TCharset::None, true},      {"UTF-16", state::TCharset::None, true},
      {std::string(100000, 'x'), state::TCharset::None, true},
  };
  for (const TCase& c : cases) {
    TGatewayOptions options;
    options.ProxyEnabled = "0";
    options.Charset = c.Value;
    TGatewayHarness gateway(options);
    const std::string shown = c.Value.value_or("<absent>").substr(0, 20);
    EXPECT_EQ(support::Shell().Charset, c.Charset) << shown;
    EXPECT_EQ(support::Bridge().ClientCharset, c.Charset) << shown;
    if (!c.Told) {
      EXPECT_TRUE(gateway.ErrorBoxes().empty()) << shown;
      continue;
    }
    ASSERT_EQ(gateway.ErrorBoxes().size(), 1u) << shown;
    const std::string& box = gateway.ErrorBoxes()[0];
    EXPECT_NE(box.find("Charset"), std::string::npos) << box;
    // A long value is cut short.
    const std::string value = c.Value->size() > 64 ? c.Value->substr(0, 64) + "..." : *c.Value;
    EXPECT_NE(box.find("\"" + value + "\""), std::string::npos) << box;
    EXPECT_LT(box.size(), 200u);
  }
}

TEST(SaveSettings, KeepsTheCharsetAndResetReadsItAgain) {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  options.Charset = "UTF-8";
  TGatewayHarness gateway(options);
  support::Shell().SaveButton->Click();
  EXPECT_EQ(ReadKey(gateway, "Charset"), "UTF-8");

  platform::WritePrivateProfileString("Settings", "Charset", "", gateway.SettingsPath());
  support::Shell().ResetButton->Click();
  EXPECT_EQ(support::Bridge().ClientCharset, state::TCharset::None);
  EXPECT_TRUE(gateway.ErrorBoxes().empty());
}

TEST(SaveSettings, WritesTheControlsAsTheyStandAndChangesNothingRunning) {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  options.TocHost = "toc.example.net";
  TGatewayHarness gateway(options);

  support::Shell().TocHostEdit->SetText("toc.elsewhere.example");
  support::Shell().TocPortEdit->SetText("not a port");
  support::Shell().LocalPortEdit->SetText("7002");
  support::Shell().SystrayCheckBox->Click();
  support::Shell().SaveButton->Click();

  EXPECT_EQ(ReadKey(gateway, "Edit1"), "toc.elsewhere.example");
  EXPECT_EQ(ReadKey(gateway, "Edit2"), "not a port");
  EXPECT_EQ(ReadKey(gateway, "Edit3"), "7002");
  EXPECT_EQ(ReadKey(gateway, "Checkbox1"), "0");
  EXPECT_EQ(ReadKey(gateway, "Checkbox2"), "0");
  // Host and ports reach the sockets only through a load.
  EXPECT_EQ(support::Shell().TocSocket->Host(), "toc.example.net");
  EXPECT_EQ(support::Shell().IrcServer->Port(), gateway.IrcPort());

  support::Shell().ResetButton->Click();
  EXPECT_EQ(support::Shell().TocSocket->Host(), "toc.elsewhere.example");
  EXPECT_EQ(support::Shell().TocSocket->Port(), 5190);
  EXPECT_EQ(support::Shell().TocPortEdit->Text(), "not a port");
  EXPECT_EQ(support::Shell().IrcServer->Port(), 7002);
  EXPECT_FALSE(support::Shell().SystrayCheckBox->Checked());
}

TEST(SaveSettings, FileThatCannotBeWrittenReportsItsPathOnce) {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  TGatewayHarness gateway(options);
  // A directory in the file's place cannot be written, not even by root.
  std::filesystem::remove(gateway.SettingsPath());
  std::filesystem::create_directory(gateway.SettingsPath());

  support::Shell().SaveButton->Click();

  ASSERT_EQ(gateway.ErrorBoxes().size(), 1u);
  EXPECT_NE(gateway.ErrorBoxes()[0].find(gateway.SettingsPath()), std::string::npos) << gateway.ErrorBoxes()[0];
  EXPECT_EQ(support::Shell().IrcServer->Port(), gateway.IrcPort());
}

TEST(SaveSettings, KeyThatCannotBeWrittenKeepsTheEarlierKeysAndSkipsTheRest) {
  TGatewayOptions options;
  options.ProxyEnabled = "0";
  options.TocHost = "toc.example.net";
  options.TocPort = "5190";
  TGatewayHarness gateway(options);
  support::Shell().TocHostEdit->SetText("toc.elsewhere.example");
  // A line break in a value would smuggle a key of its own into the file.
  support::Shell().TocPortEdit->SetText("1\r\nCheckbox1=1");
  support::Shell().LocalPortEdit->SetText("7004");
  support::Shell().ProxyCheckBox->Click();

  support::Shell().SaveButton->Click();

  ASSERT_EQ(gateway.ErrorBoxes().size(), 1u);
  EXPECT_NE(gateway.ErrorBoxes()[0].find(gateway.SettingsPath()), std::string::npos);
  EXPECT_EQ(ReadKey(gateway, "Edit1"), "toc.elsewhere.example");
  EXPECT_EQ(ReadKey(gateway, "Edit2"), "5190");
  EXPECT_EQ(ReadKey(gateway, "Edit3"), std::to_string(gateway.IrcPort()));
  EXPECT_EQ(ReadKey(gateway, "Checkbox1"), "0");
  EXPECT_EQ(ReadKey(gateway, "Checkbox2"), "<missing>");
}

TEST(ResetSettings, BringsBackTheFilePortAndKeepsAnAgreeingListenerAndItsClient) {
  TGatewayHarness gateway;
  ASSERT_TRUE(support::Shell().IrcServer->Active());
  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(client.Connect(gateway.IrcPort()));
  ASSERT_TRUE(gateway.RunUntil([] { return support::Shell().IrcServer->Connections().size() == 1; }));

  support::Shell().LocalPortEdit->SetText("4321");
  support::Shell().ResetButton->Click();

  EXPECT_EQ(support::Shell().LocalPortEdit->Text(), std::to_string(gateway.IrcPort()));
  EXPECT_EQ(support::Shell().IrcServer->Port(), gateway.IrcPort());
  // No switch ran: the listener and its client are the same as before.
  EXPECT_TRUE(support::Shell().IrcServer->Active());
  EXPECT_EQ(support::Shell().IrcServer->Connections().size(), 1u);
  EXPECT_FALSE(gateway.RunUntil([&client] { return !client.Open(); }, 200));
}

TEST(ResetSettings, WhileConnectedGivesTheSocketsTheNewPortsForTheirNextOpen) {
  support::TScriptedTocServer toc;
  TGatewayOptions options;
  options.TocHost = "127.0.0.1";
  options.TocPort = std::to_string(toc.Port());
  TGatewayHarness gateway(options);
  ASSERT_TRUE(support::Shell().IrcServer->Active());
  support::Shell().TocSocket->Open();
  ASSERT_TRUE(toc.WaitForConnection());
  const std::int32_t nextPort = support::FreePort();
  const std::string moved = "[Settings]\r\nEdit1=127.0.0.1\r\nEdit2=5191\r\nEdit3=" + std::to_string(nextPort);

  gateway.WriteSettingsFile(moved + "\r\nCheckbox1=1\r\n");
  support::Shell().ResetButton->Click();
  EXPECT_TRUE(gateway.ErrorBoxes().empty());
  EXPECT_EQ(support::Shell().TocSocket->Port(), 5191);
  EXPECT_EQ(support::Shell().IrcServer->Port(), nextPort);
  EXPECT_TRUE(support::Shell().TocSocket->Active());
  EXPECT_TRUE(support::Shell().IrcServer->Active());

  // The last step still runs: the box changes, and the switch closes both.
  gateway.WriteSettingsFile(moved + "\r\nCheckbox1=0\r\n");
  support::Shell().ResetButton->Click();
  EXPECT_FALSE(support::Shell().ProxyCheckBox->Checked());
  EXPECT_FALSE(support::Shell().IrcServer->Active());
  EXPECT_FALSE(support::Shell().TocSocket->Active());
  EXPECT_TRUE(toc.WaitForDisconnect());

  support::Shell().ProxyCheckBox->Click();
  ASSERT_TRUE(support::Shell().IrcServer->Active());
  gateway_test::TLoopbackClient client;
  EXPECT_TRUE(client.Connect(nextPort));
  EXPECT_TRUE(gateway.ErrorBoxes().empty());
}

}  // namespace
