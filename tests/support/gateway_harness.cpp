#include "tests/support/gateway_harness.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/timer.h"
#include "tests/support/free_port.h"
#include "tests/support/gateway_objects.h"

namespace support {

namespace {

constexpr char HostText[] = "pelmo test host";
constexpr char PortToken[] = "{PORT}";
constexpr std::size_t RecordCopyLimit = 4096;
constexpr int StartAttempts = 5;
constexpr std::uint32_t FirstTickTimeoutMs = 5000;

// The module whose resources the in-process gateway registers and loads.
const int HarnessModuleAnchor = 0;

TGatewayHarness* CurrentHarness = nullptr;

std::string ReplaceToken(std::string text, const std::string& token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

std::string CopyRecord(const void* data) {
  std::int32_t size = 0;
  std::memcpy(&size, data, sizeof size);
  if (size < static_cast<std::int32_t>(sizeof size)) return {};
  const std::size_t length = std::min(static_cast<std::size_t>(size), RecordCopyLimit);
  return std::string(static_cast<const char*>(data), length);
}

}  // namespace

TGatewayHarness::TGatewayHarness(TGatewayOptions options) : FOptions(std::move(options)) {
  if (CurrentHarness != nullptr) throw std::logic_error("one gateway harness at a time");
  CurrentHarness = this;
  FOldSink = platform::SetErrorSink([this](const std::string& text) { FErrorBoxes.push_back(text); });
  if (FOptions.TestClock) platform::SetTestClock(FOptions.StartTick);
  try {
    FDataDirectoryOwner = std::make_unique<TTempDirectory>("pelmo-gateway");
    if (FDataDirectoryOwner->Path().empty()) throw std::runtime_error("cannot make a temporary data directory");
    FDataDirectory = FDataDirectoryOwner->WithSlash();
    StartWithFreePort();
  } catch (...) {
    Cleanup();
    throw;
  }
}

void TGatewayHarness::StartWithFreePort() {
  const bool choosePort =
      FOptions.WriteSettings && (FOptions.RawSettings ? FOptions.RawSettings->find(PortToken) != std::string::npos
                                                      : !FOptions.LocalPort.has_value());
  for (int attempt = 1;; ++attempt) {
    if (choosePort) FIrcPort = support::FreePort();
    if (FOptions.WriteSettings) WriteOptionsFile();
    Start();
    if (!FOptions.RunFirstTick) return;
    const std::size_t errorsBefore = FErrorBoxes.size();
    RunFirstTick();
    // Another process may take the free port before the listener binds it:
    // start again on another one.
    const bool portTaken = choosePort && FErrorBoxes.size() > errorsBefore && support::Shell().ProxyCheckBox->Checked() &&
                           !support::Shell().IrcServer->Active();
    if (!portTaken || attempt == StartAttempts) return;
    gateway::Release();
    FRequests.clear();
    FErrorBoxes.resize(errorsBefore);
  }
}

TGatewayHarness::~TGatewayHarness() { Cleanup(); }

void TGatewayHarness::Cleanup() {
  gateway::Release();
  FDataDirectoryOwner.reset();
  if (FOptions.TestClock) platform::ClearTestClock();
  platform::SetErrorSink(FOldSink);
  CurrentHarness = nullptr;
}

void TGatewayHarness::Start() {
  gateway::StartUp(Module());
  FLoadRecord = host::LoadRecord{};
  host::InitRecord(FLoadRecord);
  FLoadRecord.DataDirectory = FDataDirectory.c_str();
  FLoadRecord.HostText = HostText;
  FLoadRecord.HostCallback = &TGatewayHarness::HostCallback;
  SendEvent(host::EventLoad, &FLoadRecord);
  if (FOptions.SendStart) SendEvent(host::EventStart);
}

void TGatewayHarness::WriteOptionsFile() {
  if (FOptions.RawSettings) {
    WriteSettingsFile(ReplaceToken(*FOptions.RawSettings, PortToken, std::to_string(FIrcPort)));
    return;
  }
  std::ostringstream file;
  file << "[Settings]\r\n";
  const std::optional<std::string> localPort =
      FOptions.LocalPort ? FOptions.LocalPort : std::optional<std::string>(std::to_string(FIrcPort));
  const std::pair<const char*, const std::optional<std::string>*> keys[] = {
      {"Edit1", &FOptions.TocHost},      {"Edit2", &FOptions.TocPort},
      {"Edit3", &localPort},             {"Checkbox1", &FOptions.ProxyEnabled},
      {"Checkbox2", &FOptions.SystrayAlerts}, {"Charset", &FOptions.Charset},
      {"Profile", &FOptions.Profile},    {"IdleMinutes", &FOptions.IdleMinutes},
      {"ClientPassword", &FOptions.ClientPassword},
  };
  for (const auto& [key, value] : keys) {
    if (value->has_value()) file << key << '=' << **value << "\r\n";
  }
  WriteSettingsFile(file.str());
}

std::string TGatewayHarness::SettingsPath() const { return FDataDirectory + gateway::SettingsFileName; }

bool TGatewayHarness::SettingsFileExists() const { return std::filesystem::exists(SettingsPath()); }

std::string TGatewayHarness::ReadSettingsFile() const {
  std::ifstream file(SettingsPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void TGatewayHarness::WriteSettingsFile(const std::string& contents) const {
  std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file) throw std::runtime_error("cannot write " + SettingsPath());
}

platform::HMODULE TGatewayHarness::Module() const { return &HarnessModuleAnchor; }

std::vector<THostRequest> TGatewayHarness::RequestsNamed(const std::string& request) const {
  std::vector<THostRequest> found;
  for (const THostRequest& each : FRequests) {
    if (each.Request == request) found.push_back(each);
  }
  return found;
}

std::int32_t TGatewayHarness::SendEvent(const char* event, void* data) { return plugin_main(event, data); }

void TGatewayHarness::RunFirstTick() {
  if (support::Shell().LoadTimer == nullptr) return;
  platform::RunUntil([] { return !support::Shell().LoadTimer->Enabled(); }, FirstTickTimeoutMs);
}

bool TGatewayHarness::RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  return platform::RunUntil(done, timeoutMs);
}

std::int32_t PELMO_CDECL TGatewayHarness::HostCallback(const char* identifier, const char* request, void* data) {
  if (CurrentHarness == nullptr) return 0;
  THostRequest recorded;
  recorded.Identifier = identifier != nullptr ? identifier : "";
  recorded.Request = request != nullptr ? request : "";
  if (recorded.Request == host::RequestListSuppressRedraw) {
    recorded.Value = reinterpret_cast<std::intptr_t>(data);
  } else if (data != nullptr) {
    recorded.Record = CopyRecord(data);
    if (recorded.Request == host::RequestPrefsInitialize) {
      const auto* record = static_cast<const host::PrefsInitRecord*>(data);
      if (record->MainPageName != nullptr) recorded.Text = record->MainPageName;
    } else if (recorded.Request == host::RequestSystraySetAlert) {
      const auto* record = static_cast<const host::AlertRecord*>(data);
      if (record->AlertText != nullptr) recorded.Text = record->AlertText;
    }
  }
  CurrentHarness->FRequests.push_back(std::move(recorded));
  return 0;
}

}  // namespace support
