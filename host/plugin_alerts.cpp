// The plugin object's side of alerts and broadcasts: the host's callbacks are
// matched to the items that made them.

#include "host/abi_guard.h"
#include "host/plugin_objs.h"
#include "host/same_name.h"

namespace host {

namespace {

// Carries the host's alert and broadcast callbacks to the items concerned. AlertCallback and
// BroadcastCallback enter through the global PluginObject. Alert events are looked up by name in a
// table of handlers, which walk the item list and call the alerts that match, while a broadcast
// goes to each TBroadcastAlert without matching. RaiseSystrayAlert works the other way: it adds a
// new alert to the same list and announces it.
constexpr char SystraySource[] = "systray";
constexpr char AlertTextSeparator[] = " - ";

struct TAlertEventRow {
  const char* Name;
  std::int32_t (TPlugin::*Handler)(std::int32_t first, std::int32_t second, void* data, void* userData);
};

// The entries point to virtual members, so a call through the table reaches a subclass's override.
constexpr TAlertEventRow AlertEventTable[] = {
    {CallbackAlertDestroy, &TPlugin::AlertDestroyed},
    {CallbackAlertCreate, &TPlugin::AlertCreated},
};

// A data pointer of 0 reads as an empty text.
bool Matches(const TSystrayAlert& alert, void* data, void* userData) {
  const char* text = data != nullptr ? static_cast<const char*>(data) : "";
  // userData is compared as an address, the text by its characters.
  return alert.CallbackData == userData && alert.SecondText == text;
}

}  // namespace

std::int32_t TPlugin::HandleAlertEvent(const char* sourceName, std::int32_t first, std::int32_t second,
                                       const char* event, void* data, void* userData) {
  if (!SameName(sourceName, SystraySource)) return 0;
  for (const TAlertEventRow& row : AlertEventTable) {
    if (SameName(event, row.Name)) return (this->*row.Handler)(first, second, data, userData);
  }
  return 0;
}

// With several matches each alert is called and the last answer is returned; with none the result
// is 0.
std::int32_t TPlugin::AlertCreated(std::int32_t first, std::int32_t second, void* data, void* userData) {
  std::int32_t result = 0;
  const std::int32_t count = Items.Count();
  // Items added by a handler are not visited, and the second test ends the loop if the list
  // shrinks: with 3 items and one removed, i = 2 stops at 2 < 2.
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    auto* alert = dynamic_cast<TSystrayAlert*>(Items.Item(i));
    if (alert != nullptr && Matches(*alert, data, userData)) result = alert->OnAlertCreated(first, second, data, userData);
  }
  return result;
}

std::int32_t TPlugin::AlertDestroyed(std::int32_t first, std::int32_t second, void* data, void* userData) {
  std::int32_t result = 0;
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    auto* alert = dynamic_cast<TSystrayAlert*>(Items.Item(i));
    if (alert != nullptr && Matches(*alert, data, userData)) {
      result = alert->OnAlertDestroyed(first, second, data, userData);
    }
  }
  return result;
}

std::int32_t TPlugin::HandleBroadcast(std::int32_t first, std::int32_t second, void* data, void* userData) {
  std::int32_t result = 0;
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    if (auto* broadcast = dynamic_cast<TBroadcastAlert*>(Items.Item(i))) {
      result = broadcast->OnBroadcast(first, second, data, userData);
    }
  }
  return result;
}

std::int32_t PELMO_CDECL AlertCallback(std::int32_t first, std::int32_t second, const char* event, void* data,
                                       void* userData) {
  if (PluginObject == nullptr) return 0;
  return GuardedCall<std::int32_t>(
      [&] { return PluginObject->HandleAlertEvent(SystraySource, first, second, event, data, userData); });
}

std::int32_t PELMO_CDECL BroadcastCallback(std::int32_t first, std::int32_t second, const char* event,
                                           void* data, void* userData) {
  if (PluginObject == nullptr) return 0;
  if (SameName(event, CallbackMessageBroadcast)) {
    // The items' answer is dropped here; the host gets 0 either way.
    GuardedCall<std::int32_t>([&] { return PluginObject->HandleBroadcast(first, second, data, userData); });
  }
  return 0;
}

void RaiseSystrayAlert(const std::string& title, const std::string& text) {
  if (PluginObject == nullptr) return;
  auto* alert = new TSystrayAlert(title + AlertTextSeparator + text, "", 1, 0, 0, PluginObject);
  // Listed before the announcement, so that a callback arriving during Announce can already find
  // it. The list owns the alert from here on.
  PluginObject->Items.Add(alert);
  alert->Announce();
}

}  // namespace host
