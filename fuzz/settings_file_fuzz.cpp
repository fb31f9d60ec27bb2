// Any bytes as the settings file: the gateway's load reads them into the page
// and the sockets, a save writes the page back, and a second load must find
// what the save wrote, both the values as loaded and other values written over
// them. The profile reader and writer run on the file as found.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_directory.h"
#include "fuzz/fuzz_gateway.h"
#include "gateway/settings_page.h"
#include "host/plugin_objs.h"
#include "platform/error_box.h"
#include "platform/profile.h"

namespace {

struct TPage {
  std::string TocHost, TocPort, LocalPort;
  bool Proxy = false, Systray = false;
  bool operator==(const TPage&) const = default;
};

TPage ReadPage() {
  return TPage{gateway::TocHostEdit->Text(), gateway::TocPortEdit->Text(), gateway::LocalPortEdit->Text(),
               gateway::ProxyCheckBox->Checked(), gateway::SystrayCheckBox->Checked()};
}

// A value in matching quotes reads without them and is written without them,
// so a quoted value, or one with blanks at either end that only quotes kept,
// reads back differently, as it does on Windows.
bool ReadsBackAsWritten(const std::string& value) {
  if (value.empty()) return true;
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !quoted && !blank(value.front()) && !blank(value.back());
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "settings_file_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartGatewayOnce();
  static const bool prepared = [] {
    host::PluginObject->Info.DataDirectory = fuzz::FuzzDirectory();
    // The proxy switch would open the listener on whatever port the file names.
    gateway::ProxyCheckBox->OnClick = nullptr;
    return true;
  }();
  (void)prepared;
  int writeFailures = 0;
  const platform::TErrorSink oldSink = platform::SetErrorSink([&](const std::string&) { ++writeFailures; });

  const std::string path = gateway::SettingsFilePath();
  fuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));

  gateway::LoadSettings();
  // A port outside the range never reaches a socket.
  for (const std::int32_t port : {gateway::TocSocket->Port(), gateway::IrcServer->Port()})
    Check(port >= 0 && port <= 65535, "a port outside 0 to 65535 was applied");
  // A key outside the settings' section, and names of no section or key.
  platform::GetPrivateProfileString("", "", "", path);
  platform::GetPrivateProfileString("Settings ", " Edit1", "default  ", path);

  const TPage loaded = ReadPage();
  gateway::SaveSettings();
  gateway::LoadSettings();
  const TPage reloaded = ReadPage();
  // A text with a line break in it cannot be written; the save says so.
  const bool exact = ReadsBackAsWritten(loaded.TocHost) && ReadsBackAsWritten(loaded.TocPort) &&
                     ReadsBackAsWritten(loaded.LocalPort);
  if (writeFailures == 0 && exact) Check(reloaded == loaded, "a saved setting read back differently");

  // Other values, written over whatever the file holds, must all be found.
  const TPage changed{"toc.example.net", "1234", "4321", !reloaded.Proxy, !reloaded.Systray};
  gateway::TocHostEdit->SetText(changed.TocHost);
  gateway::TocPortEdit->SetText(changed.TocPort);
  gateway::LocalPortEdit->SetText(changed.LocalPort);
  gateway::ProxyCheckBox->SetChecked(changed.Proxy);
  gateway::SystrayCheckBox->SetChecked(changed.Systray);
  writeFailures = 0;
  gateway::SaveSettings();
  Check(writeFailures == 0, "a plain setting could not be written");
  gateway::LoadSettings();
  Check(ReadPage() == changed, "a changed setting was not read back");
  platform::SetErrorSink(oldSink);
  return 0;
}
