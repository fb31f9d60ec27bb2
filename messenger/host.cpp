// The host's side of the module: loading it, its two exports, and the events
// that the host sends with records of its own.

#include "messenger/host.h"

#include <cstdio>
#include <stdexcept>

#include "platform/library.h"
#include "platform/window.h"

namespace messenger {

namespace {

constexpr char HostText[] = "pelmo-messenger";
constexpr std::int32_t PreferencesWindowWidth = 400;
constexpr std::int32_t PreferencesWindowHeight = 420;

}  // namespace

THost* THost::FInstance = nullptr;

THost::THost(TOutput output) : FOutput(std::move(output)) {
  if (FInstance != nullptr) throw std::logic_error("only one host may run at a time");
  FInstance = this;
}

THost::~THost() {
  UnloadModule();
  if (FPreferencesWindow != 0) platform::DestroyWindow(FPreferencesWindow);
  FInstance = nullptr;
}

bool THost::LoadModule(const std::string& path) {
  if (FModule != nullptr) {
    FLastError = "a plugin is already loaded";
    return false;
  }
  // Loading runs the module's start-up.
  std::string error;
  platform::TLibrary module = platform::LoadLibrary(path, error);
  if (module == nullptr) {
    FLastError = "cannot load the plugin " + path + ": " + error;
    return false;
  }
  auto* version =
      reinterpret_cast<host::TPluginVersionProc>(platform::GetProcAddress(module, host::PluginVersionExport));
  auto* main = reinterpret_cast<host::TPluginMainProc>(platform::GetProcAddress(module, host::PluginMainExport));
  if (version == nullptr || main == nullptr) {
    FLastError = "the plugin " + path + " does not export " +
                 (version == nullptr ? host::PluginVersionExport : host::PluginMainExport);
    platform::FreeLibrary(module);
    return false;
  }
  FModule = module;
  FPluginVersion = version;
  FPluginMain = main;
  FLastError.clear();
  return true;
}

void THost::AttachExports(host::TPluginVersionProc version, host::TPluginMainProc main) {
  FPluginVersion = version;
  FPluginMain = main;
}

void THost::UnloadModule() {
  if (FModule == nullptr && FPluginMain == nullptr) return;
  // The callbacks point into the module: none may be called once it is gone.
  for (auto& alert : FAlerts) alert->Timer.reset();
  FAlerts.clear();
  FBroadcasts.clear();
  FPageWindows.clear();
  FPluginVersion = nullptr;
  FPluginMain = nullptr;
  void* module = FModule;
  FModule = nullptr;
  if (module != nullptr) platform::FreeLibrary(module);  // runs the module's release
}

std::int32_t THost::PluginVersion() const { return FPluginVersion != nullptr ? FPluginVersion() : 0; }

std::int32_t THost::SendEvent(const char* event, void* data) {
  return FPluginMain != nullptr ? FPluginMain(event, data) : 0;
}

std::int32_t THost::SendLoad(const std::string& dataDirectory) {
  FDataDirectory = dataDirectory;
  FLoadRecord = std::make_unique<host::LoadRecord>();
  host::InitRecord(*FLoadRecord);
  FLoadRecord->DataDirectory = FDataDirectory.c_str();
  FLoadRecord->HostText = HostText;
  FLoadRecord->HostCallback = &THost::HostCallback;
  return SendEvent(host::EventLoad, FLoadRecord.get());
}

platform::HWND THost::PreferencesWindow() {
  if (FPreferencesWindow == 0) {
    FPreferencesWindow = platform::CreateWindowHandle(0);
    platform::SetWindowPos(FPreferencesWindow, 0, 0, 0, PreferencesWindowWidth, PreferencesWindowHeight,
                           platform::SWP_NOZORDER);
    platform::ShowWindow(FPreferencesWindow, platform::SW_SHOW);
  }
  return FPreferencesWindow;
}

std::int32_t THost::ShowPreferences(std::int32_t x, std::int32_t y, const std::string& subPage) {
  if (FPageNames.empty()) {
    Print("No preference page is registered.");
    return 0;
  }
  FShowPageName = FPageNames.front();
  FShowSubPageName = subPage;
  FShowRecord = std::make_unique<host::PrefsShowRecord>();
  host::InitRecord(*FShowRecord);
  FShowRecord->Show = 1;
  FShowRecord->PageName = FShowPageName.c_str();
  FShowRecord->SubPageName = FShowSubPageName.empty() ? nullptr : FShowSubPageName.c_str();
  FShowRecord->Window = PreferencesWindow();
  FShowRecord->X = x;
  FShowRecord->Y = y;
  return SendEvent(host::EventPrefsShow, FShowRecord.get());
}

std::int32_t THost::HidePreferences() {
  if (FShowPageName.empty()) return 0;
  auto record = std::make_unique<host::PrefsShowRecord>();
  host::InitRecord(*record);
  record->Show = 0;
  record->PageName = FShowPageName.c_str();
  record->SubPageName = FShowSubPageName.empty() ? nullptr : FShowSubPageName.c_str();
  record->Window = PreferencesWindow();
  return SendEvent(host::EventPrefsShow, record.get());
}

std::int32_t THost::PreferencesAction(std::int32_t action) {
  host::PrefsActionRecord record;
  host::InitRecord(record);
  record.Action = action;
  return SendEvent(host::EventPrefsAction, &record);
}

void THost::Print(const std::string& line) {
  if (FOutput) {
    FOutput(line);
    return;
  }
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace messenger
