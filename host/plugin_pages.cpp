// The plugin object's side of the preference pages: the host's "prefsShow" and
// "prefsAction", dialog pages and their messages.

#include "host/abi_guard.h"
#include "host/plugin_objs.h"

namespace host {

// Passes the host's preference requests and window messages to the active TPref items. A show goes
// to those whose name equals the record's PageName, an action to each active one, and a dialog
// message, entering through PageDialogProc, to the first active one. AddDialogPage and
// RemoveDialogPage create and destroy the template windows and keep the host informed of them.
std::int32_t TPlugin::PrefsShow(void* data) {
  auto* record = static_cast<PrefsShowRecord*>(data);
  if (record == nullptr) return 0;
  std::int32_t result = 0;
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    auto* pref = dynamic_cast<TPref*>(Items.Item(i));
    // A null PageName must be skipped before the comparison below, because comparing a std::string
    // with a null pointer is undefined.
    if (pref == nullptr || record->PageName == nullptr) continue;
    if (pref->GetName() == record->PageName && pref->Active) result = pref->ShowPage(record);
  }
  return result;
}

// Unlike a show, an action is not matched by name here; the last active item's answer is the
// result.
std::int32_t TPlugin::PrefsAction(void* data) {
  auto* record = static_cast<PrefsActionRecord*>(data);
  if (record == nullptr) return 0;
  std::int32_t result = 0;
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    auto* pref = dynamic_cast<TPref*>(Items.Item(i));
    if (pref != nullptr && pref->Active) result = pref->PageAction(record);
  }
  return result;
}

platform::HWND TPlugin::AddDialogPage(const char* templateName, platform::HWND parent) {
  if (templateName == nullptr) return 0;
  const platform::HWND window =
      platform::CreateDialogParam(LibraryModule(), templateName, parent, &PageDialogProc, 0);
  if (window == 0) return 0;
  DialogRecord record;
  InitRecord(record);
  record.Window = window;
  // The record lives on the stack, only for this call. The host's answer is not looked at.
  CallHost(RequestDialogAdd, &record);
  return window;
}

void TPlugin::RemoveDialogPage(platform::HWND window) {
  DialogRecord record;
  InitRecord(record);
  record.Window = window;
  // The host is told first, while the window still exists.
  CallHost(RequestDialogRemove, &record);
  platform::DestroyWindow(window);
}

std::intptr_t TPlugin::RouteDialogMessage(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
  for (std::int32_t i = 0; i < Items.Count(); ++i) {
    auto* pref = dynamic_cast<TPref*>(Items.Item(i));
    if (pref != nullptr && pref->Active) return pref->PageMessage(window, message, wParam, lParam);
  }
  return 0;
}

std::intptr_t PageDialogProc(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  if (PluginObject == nullptr) return 0;
  return GuardedCall<std::intptr_t>(
      [&] { return PluginObject->RouteDialogMessage(window, message, wParam, lParam); });
}

}  // namespace host
