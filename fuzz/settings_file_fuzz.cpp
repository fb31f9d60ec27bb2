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
#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "host/plugin_objs.h"
#include "platform/clock.h"
#include "platform/error_box.h"
#include "platform/profile.h"

namespace {

struct TPage {
  std::string TocHost, TocPort, LocalPort;
  bool Proxy = false, Systray = false;
  bool operator==(const TPage&) const = default;
};

// The gateway started once in the fuzzer's process, without host, listener or
// TOC connection.
gateway::TGateway& StartedGateway() {
  static gateway::TGateway* started = [] {
    static const int moduleAnchor = 0;
    platform::SetTestClock(1000);
    platform::SetTestClockGrace(0);
    gateway::StartUp(&moduleAnchor);
    // Its first tick would read the settings and open the listener.
    gateway::Instance->LoadTimer->SetEnabled(false);
    host::PluginObject->Info.DataDirectory = fuzz::FuzzDirectory();
    // The proxy switch would open the listener on whatever port the file names.
    gateway::Instance->ProxyCheckBox->OnClick = nullptr;
    return gateway::Instance;
  }();
  return *started;
}

TPage ReadPage(const gateway::TGateway& g) {
  return TPage{g.TocHostEdit->Text(), g.TocPortEdit->Text(), g.LocalPortEdit->Text(), g.ProxyCheckBox->Checked(),
               g.SystrayCheckBox->Checked()};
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
  gateway::TGateway& g = StartedGateway();
  int writeFailures = 0;
  const platform::TErrorSink oldSink = platform::SetErrorSink([&](const std::string&) { ++writeFailures; });

  const std::string path = g.SettingsFilePath();
  fuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));

  g.LoadSettings();
  // A port outside the range never reaches a socket.
  for (const std::int32_t port : {g.TocSocket->Port(), g.IrcServer->Port()})
    Check(port >= 0 && port <= 65535, "a port outside 0 to 65535 was applied");
  // A key outside the settings' section, and names of no section or key.
  platform::GetPrivateProfileString("", "", "", path);
  platform::GetPrivateProfileString("Settings ", " Edit1", "default  ", path);

  const TPage loaded = ReadPage(g);
  g.SaveSettings();
  g.LoadSettings();
  const TPage reloaded = ReadPage(g);
  // A text with a line break in it cannot be written; the save says so.
  const bool exact = ReadsBackAsWritten(loaded.TocHost) && ReadsBackAsWritten(loaded.TocPort) &&
                     ReadsBackAsWritten(loaded.LocalPort);
  if (writeFailures == 0 && exact) Check(reloaded == loaded, "a saved setting read back differently");

  // Other values, written over whatever the file holds, must all be found.
  const TPage changed{"toc.example.net", "1234", "4321", !reloaded.Proxy, !reloaded.Systray};
  g.TocHostEdit->SetText(changed.TocHost);
  g.TocPortEdit->SetText(changed.TocPort);
  g.LocalPortEdit->SetText(changed.LocalPort);
  g.ProxyCheckBox->SetChecked(changed.Proxy);
  g.SystrayCheckBox->SetChecked(changed.Systray);
  writeFailures = 0;
  g.SaveSettings();
  Check(writeFailures == 0, "a plain setting could not be written");
  g.LoadSettings();
  Check(ReadPage(g) == changed, "a changed setting was not read back");
  platform::SetErrorSink(oldSink);
  return 0;
}
