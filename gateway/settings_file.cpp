// The settings file "PELMOTOC.INI": read into the page and the sockets by
// LoadSettings, written from the page by SaveSettings.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "host/plugin_objs.h"
#include "platform/error_box.h"
#include "platform/profile.h"
#include "state/charset.h"
#include "state/strings.h"

namespace gateway {

namespace {

constexpr char Section[] = "Settings";
constexpr char TocHostKey[] = "Edit1";
constexpr char TocPortKey[] = "Edit2";
constexpr char LocalPortKey[] = "Edit3";
constexpr char ProxyKey[] = "Checkbox1";
constexpr char SystrayKey[] = "Checkbox2";
constexpr char CharsetKey[] = "Charset";
constexpr char ClientPasswordKey[] = "ClientPassword";
constexpr char ProfileKey[] = "Profile";
constexpr char IdleMinutesKey[] = "IdleMinutes";
constexpr char DefaultIdleMinutesText[] = "10";
constexpr std::int32_t DefaultIdleMinutes = 10;
constexpr std::int32_t LongestIdleMinutes = 7 * 24 * 60;

constexpr char DefaultTocPortText[] = "5190";
constexpr char DefaultLocalPortText[] = "6667";
constexpr std::int32_t DefaultTocPort = 5190;
constexpr std::int32_t DefaultLocalPort = 6667;
constexpr std::int32_t LowestPort = 1;
constexpr std::int32_t HighestPort = 65535;
constexpr char SwitchOn[] = "1";
constexpr char SwitchOff[] = "0";

constexpr char WriteErrorText[] = "Could not write the settings file ";
constexpr char UnknownCharsetEnd[] = "\" is no charset the gateway knows (UTF-8, or empty for none); the IRC "
                                    "client's bytes pass unchanged.";
constexpr char BadPasswordEnd[] =
    " is no password hash the gateway can read (pbkdf2-sha256$ITERATIONS$SALT$HASH, as pelmo-messenger "
    "--hash-password prints it); no IRC client is admitted until it is mended.";
constexpr std::size_t ShownValueLength = 64;  // of a value that may be as long as the file

std::string ReadKey(const std::string& path, const char* key, const char* defaultValue) {
  return platform::GetPrivateProfileString(Section, key, defaultValue, path);
}

// Any number but 0 is on; a value that is no number keeps the default, on.
bool ReadSwitch(const std::string& path, const char* key) {
  const std::optional<std::int32_t> value = state::TryStrToInt(ReadKey(path, key, SwitchOn));
  return !value || *value != 0;
}

// An unknown charset is told, and read as none: bytes pass as they come.
state::TCharset ReadCharset(const std::string& path) {
  const std::string value = ReadKey(path, CharsetKey, "");
  const std::optional<state::TCharset> charset = state::ParseCharset(value);
  if (!charset) {
    const bool cut = value.size() > ShownValueLength;
    platform::ShowErrorBox(std::string(SettingsFileName) + ": " + CharsetKey + "=\"" +
                           value.substr(0, ShownValueLength) + (cut ? "..." : "") + UnknownCharsetEnd);
  }
  return charset.value_or(state::TCharset::None);
}

// A text that is no port from 1 to 65535 gives the default, and the user is
// told which setting it was, what it said and which port is used instead; 0
// would listen on a port nobody knows.
std::int32_t PortOrDefault(const char* key, const char* what, const std::string& text, std::int32_t defaultPort) {
  const std::optional<std::int32_t> value = state::TryStrToInt(text);
  if (value && *value >= LowestPort && *value <= HighestPort) return *value;
  platform::ShowErrorBox(std::string(SettingsFileName) + ": " + key + "=\"" + text + "\" is not a port from " +
                         std::to_string(LowestPort) + " to " + std::to_string(HighestPort) + "; the " + what +
                         " is " + std::to_string(defaultPort) + ".");
  return defaultPort;
}

// Minutes without an IRC client before the server is told the user is idle;
// 0 never tells it. Anything else is told, and the default used.
std::uint32_t ReadIdleMinutes(const std::string& path) {
  const std::string text = ReadKey(path, IdleMinutesKey, DefaultIdleMinutesText);
  const std::optional<std::int32_t> value = state::TryStrToInt(text);
  if (value && *value >= 0 && *value <= LongestIdleMinutes) return static_cast<std::uint32_t>(*value);
  platform::ShowErrorBox(std::string(SettingsFileName) + ": " + IdleMinutesKey + "=\"" +
                         text.substr(0, ShownValueLength) + "\" is not a number of minutes from 0 to " +
                         std::to_string(LongestIdleMinutes) + "; " + DefaultIdleMinutesText + " is used.");
  return DefaultIdleMinutes;
}

}  // namespace

std::string TGateway::SettingsFilePath() const {
  const std::string directory = host::PluginObject != nullptr ? host::PluginObject->Info.DataDirectory : "";
  return directory + SettingsFileName;
}

void TGateway::LoadSettings() {
  const std::string path = SettingsFilePath();
  SystrayCheckBox->SetChecked(ReadSwitch(path, SystrayKey));
  TocHostEdit->SetText(ReadKey(path, TocHostKey, DefaultTocHost));
  TocPortEdit->SetText(ReadKey(path, TocPortKey, DefaultTocPortText));
  LocalPortEdit->SetText(ReadKey(path, LocalPortKey, DefaultLocalPortText));
  // The sockets keep host and ports for their next open, even while open now.
  TocSocket->SetHost(TocHostEdit->Text());
  TocSocket->SetPort(PortOrDefault(TocPortKey, "TOC port", TocPortEdit->Text(), DefaultTocPort));
  IrcServer->SetPort(PortOrDefault(LocalPortKey, "local IRC port", LocalPortEdit->Text(), DefaultLocalPort));
  Charset = ReadCharset(path);
  Bridge->ClientCharset = Charset;
  Irc->SetClientUtf8(Charset == state::TCharset::Utf8);
  // A setting that cannot be read keeps every client out rather than letting every one in.
  if (!Irc->SetClientPassword(ReadKey(path, ClientPasswordKey, ""))) {
    platform::ShowErrorBox(std::string(SettingsFileName) + ": " + ClientPasswordKey + BadPasswordEnd);
  }
  // HTML as TOC takes it, in Windows-1252; the page has no room for it.
  Toc->SetProfile(ReadKey(path, ProfileKey, ""));
  Toc->SetIdleMinutes(ReadIdleMinutes(path));
  // Runs the proxy switch only when the box changes.
  ProxyCheckBox->SetChecked(ReadSwitch(path, ProxyKey));
}

void TGateway::SaveSettings() {
  const std::string path = SettingsFilePath();
  const std::pair<const char*, std::string> values[] = {
      {TocHostKey, TocHostEdit->Text()},
      {TocPortKey, TocPortEdit->Text()},
      {LocalPortKey, LocalPortEdit->Text()},
      {ProxyKey, ProxyCheckBox->Checked() ? SwitchOn : SwitchOff},
      {SystrayKey, SystrayCheckBox->Checked() ? SwitchOn : SwitchOff},
  };
  for (const auto& [key, value] : values) {
    // What is written stays written; the rest of the save is skipped.
    if (!platform::WritePrivateProfileString(Section, key, value, path)) {
      platform::ShowErrorBox(WriteErrorText + path);
      return;
    }
  }
}

}  // namespace gateway
