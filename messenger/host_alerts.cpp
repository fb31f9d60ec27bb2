// System-tray alerts and broadcasts: the host shows an alert as a line (and a
// desktop notification where one can be shown), and ends it when the user
// dismisses it or after it has been shown for a while.

#if !defined(_WIN32)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <algorithm>
#include <cstdlib>

#include "messenger/host.h"

namespace messenger {

namespace {

std::string TextAt(const char* text) { return text != nullptr ? text : ""; }

#if !defined(_WIN32)
constexpr char Notifier[] = "notify-send";

bool NotifierInstalled() {
  static const bool installed = [] {
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      const std::string dir = list.substr(start, end - start);
      if (!dir.empty() && access((dir + "/" + Notifier).c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }();
  return installed;
}
#endif

}  // namespace

std::int32_t THost::ServeSystraySetAlert(void* data) {
  if (data == nullptr) return 0;
  ForgetEndedAlerts();
  const auto* record = static_cast<const host::AlertRecord*>(data);
  auto alert = std::make_unique<THostAlert>();
  alert->Id = FNextAlertId++;
  alert->Text = TextAt(record->AlertText);
  alert->SecondText = TextAt(record->SecondText);
  alert->Param1 = record->Param1;
  alert->Param2 = record->Param2;
  alert->Param3 = record->Param3;
  alert->Callback = record->Callback;
  alert->CallbackData = record->CallbackData;
  const std::int32_t id = alert->Id;
  alert->Timer = std::make_unique<platform::TTimer>(nullptr);
  alert->Timer->SetEnabled(false);
  alert->Timer->OnTimer = [this, id] { DismissAlert(id); };
  alert->Timer->SetInterval(AlertShowMs);
  alert->Timer->SetEnabled(true);
  FAlerts.push_back(std::move(alert));

  Print("Alert " + std::to_string(id) + ": " + PrintableText(FAlerts.back()->Text));
  Notify(FAlerts.back()->Text);
  THostAlert& shown = *FAlerts.back();
  if (shown.Callback != nullptr) {
    ++FAlertCallbacks;
    shown.Callback(id, 0, host::CallbackAlertCreate, const_cast<char*>(shown.SecondText.c_str()),
                   shown.CallbackData);
    --FAlertCallbacks;
  }
  return id;
}

bool THost::DismissAlert(std::int32_t id) {
  for (auto& alert : FAlerts) {
    if (alert->Id == id && alert->Shown) {
      EndAlert(*alert);
      return true;
    }
  }
  return false;
}

void THost::EndAlert(THostAlert& alert) {
  if (!alert.Shown) return;
  alert.Shown = false;
  alert.Timer->SetEnabled(false);
  Print("Alert " + std::to_string(alert.Id) + " ended.");
  if (alert.Callback == nullptr) return;
  // While the plugin runs, no alert entry goes away: it may hold our texts.
  ++FAlertCallbacks;
  alert.Callback(alert.Id, 0, host::CallbackAlertDestroy, const_cast<char*>(alert.SecondText.c_str()),
                 alert.CallbackData);
  --FAlertCallbacks;
}

void THost::ForgetEndedAlerts() {
  if (FAlertCallbacks > 0) return;
  FAlerts.erase(std::remove_if(FAlerts.begin(), FAlerts.end(), [](const auto& alert) { return !alert->Shown; }),
                FAlerts.end());
}

void THost::Broadcast(std::int32_t first, std::int32_t second, void* data) {
  // A copy: a registration may end while the plugin handles the broadcast.
  const std::vector<TBroadcastRegistration> registrations = FBroadcasts;
  for (const TBroadcastRegistration& registration : registrations) {
    if (registration.Callback != nullptr) {
      registration.Callback(first, second, host::CallbackMessageBroadcast, data, registration.CallbackData);
    }
  }
}

#if defined(_WIN32)
// The Windows stand-in shows its alerts on its output only.
void THost::Notify(const std::string&) {}
#else
void THost::Notify(const std::string& text) {
  // Children that have finished are reaped here; none is waited for.
  FNotifiers.erase(std::remove_if(FNotifiers.begin(), FNotifiers.end(),
                                  [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                   FNotifiers.end());
  if (!DesktopNotifications || !NotifierInstalled()) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  // The text is one argument after "--": nothing in it is read as an option or by a shell.
  std::string program = Notifier;
  std::string endOfOptions = "--";
  std::string body = text;
  char* argv[] = {program.data(), endOfOptions.data(), body.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, Notifier, &actions, nullptr, argv, environ) == 0) FNotifiers.push_back(pid);
  posix_spawn_file_actions_destroy(&actions);
}

#endif

}  // namespace messenger
