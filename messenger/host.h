#pragma once
// The stand-in host messenger's machinery: loads a plugin module, sends it the
// host's events with their records, serves every request the plugin makes
// through HostCallback, and records each request with a copy of its record.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace messenger {

// One request of the plugin, as it arrived.
struct THostRequest {
  std::string Identifier;
  std::string Request;
  std::string Bytes;          // a copy of the record; empty without one
  std::uintptr_t Value = 0;   // the data pointer itself ("listSuppressRedraw" carries its value there)
  std::int32_t Answer = 0;
};

// A system-tray alert while the host shows it, and after.
struct THostAlert {
  std::int32_t Id = 0;
  std::string Text;
  std::string SecondText;
  std::int32_t Param1 = 0;
  std::int32_t Param2 = 0;
  std::int32_t Param3 = 0;
  host::TPluginCallback Callback = nullptr;
  void* CallbackData = nullptr;
  bool Shown = true;  // until dismissed or shown for AlertShowMs
  std::unique_ptr<platform::TTimer> Timer;
};

struct TBroadcastRegistration {
  std::int32_t Id = 0;
  host::TPluginCallback Callback = nullptr;
  void* CallbackData = nullptr;
};

class THost {
 public:
  using TOutput = std::function<void(const std::string& line)>;

  // Only one host at a time: HostCallback is a plain C function that reaches it.
  explicit THost(TOutput output = {});
  ~THost();  // unloads the module
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  // dlopen and both exports; false with LastError naming what failed.
  bool LoadModule(const std::string& path);
  // dlclose, which runs the module's release; the plugin's callbacks are forgotten first.
  void UnloadModule();
  bool ModuleLoaded() const { return FModule != nullptr; }
  // The exports of a plugin linked into this process (tests), in place of a module.
  void AttachExports(host::TPluginVersionProc version, host::TPluginMainProc main);
  const std::string& LastError() const { return FLastError; }

  std::int32_t PluginVersion() const;                      // 0 without a module
  std::int32_t SendEvent(const char* event, void* data = nullptr);  // plugin_main; 0 without a module

  // "load" with a record of the host's own; the directory should end in "/".
  std::int32_t SendLoad(const std::string& dataDirectory);
  const host::LoadRecord& LastLoadRecord() const { return *FLoadRecord; }

  // "prefsShow" into the host's own preferences window, for the main page (or
  // one of its sub-pages) that "prefsInitialize" registered.
  std::int32_t ShowPreferences(std::int32_t x, std::int32_t y, const std::string& subPage = "");
  std::int32_t HidePreferences();
  std::int32_t PreferencesAction(std::int32_t action);
  const host::PrefsShowRecord& LastShowRecord() const { return *FShowRecord; }
  platform::HWND PreferencesWindow();

  // What the plugin asked for.
  const std::vector<THostRequest>& Requests() const { return FRequests; }
  std::size_t CountRequests(const std::string& request) const;
  void ClearRequests() { FRequests.clear(); }
  const std::vector<std::string>& PageNames() const { return FPageNames; }
  const std::vector<platform::HWND>& PageWindows() const { return FPageWindows; }
  const std::vector<std::unique_ptr<THostAlert>>& Alerts() const { return FAlerts; }
  const std::vector<TBroadcastRegistration>& Broadcasts() const { return FBroadcasts; }

  // The user dismisses a shown alert: "alert_destroy" through its callback.
  // False when no shown alert has that id.
  bool DismissAlert(std::int32_t id);
  // "message_broadcast" to every registration.
  void Broadcast(std::int32_t first, std::int32_t second, void* data);

  // The answer to "prefsInitialize" (0 accepts the pages).
  std::int32_t PrefsInitializeAnswer = 0;
  // How long an alert is shown before the host destroys it.
  std::uint32_t AlertShowMs = 10000;
  // Also show alerts with notify-send where it is installed.
  bool DesktopNotifications = false;

 private:
  struct TRequestRow;
  static std::int32_t PELMO_CDECL HostCallback(const char* identifier, const char* request, void* data);
  std::int32_t ServeRequest(const char* identifier, const char* request, void* data);

  std::int32_t ServePrefsInitialize(void* data);
  std::int32_t ServeDialogAdd(void* data);
  std::int32_t ServeDialogRemove(void* data);
  std::int32_t ServeSystraySetAlert(void* data);
  std::int32_t ServeBroadcastEnable(void* data);
  std::int32_t ServeBroadcastDisable(void* data);
  std::int32_t ServeListSuppressRedraw(void* data);

  void EndAlert(THostAlert& alert);
  void ForgetEndedAlerts();
  void Notify(const std::string& text);
  void Print(const std::string& line);

  static THost* FInstance;
  TOutput FOutput;
  void* FModule = nullptr;
  host::TPluginVersionProc FPluginVersion = nullptr;
  host::TPluginMainProc FPluginMain = nullptr;
  std::string FLastError;
  std::string FDataDirectory;
  std::unique_ptr<host::LoadRecord> FLoadRecord;
  std::unique_ptr<host::PrefsShowRecord> FShowRecord;
  std::string FShowPageName;
  std::string FShowSubPageName;
  platform::HWND FPreferencesWindow = 0;
  std::vector<THostRequest> FRequests;
  std::vector<std::string> FPageNames;
  std::vector<platform::HWND> FPageWindows;
  std::vector<std::unique_ptr<THostAlert>> FAlerts;
  std::vector<TBroadcastRegistration> FBroadcasts;
  std::int32_t FNextAlertId = 1;
  std::int32_t FNextBroadcastId = 1;
  std::int32_t FAlertCallbacks = 0;  // alert callbacks in progress
  std::vector<int> FNotifiers;  // notify-send children not yet reaped
};

// Bytes that a terminal would act on, shown as '?'.
std::string PrintableText(const std::string& text);

}  // namespace messenger
