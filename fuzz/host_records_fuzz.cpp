// The host's side of the plugin interface, driven by the input: events and
// their records through the exported plugin_main, calls of the plugin's alert
// and broadcast callbacks, and a host that answers each of the plugin's
// requests with whatever the input says, calling back into the plugin from
// inside a request as a real host may. Every text the plugin hands over is
// read whole, and the texts it writes into the host's records must end inside
// their fields. Each input starts a fresh module and releases it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fuzz/fuzz_directory.h"
#include "gateway/shell.h"
#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "platform/clock.h"
#include "platform/error_box.h"
#include "platform/message_loop.h"
#include "platform/window.h"

namespace {

constexpr int MaxSteps = 64;
constexpr int MaxNesting = 3;
constexpr std::size_t MaxText = 300;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "host_records_fuzz: %s\n", what);
  std::abort();
}

// Reads a text to its end, so that the sanitizers see a pointer that is not one.
void Touch(const char* text) {
  if (text != nullptr) static_cast<void>(std::strlen(text));
}

void CheckField(const char* field, std::size_t size, const char* what) {
  Check(std::memchr(field, '\0', size) != nullptr, what);
}

struct TCallback {
  host::TPluginCallback Callback;
  void* UserData;
  std::string SecondText;
};

// What the fake host knows of one run.
struct THostState {
  FuzzedDataProvider* Input = nullptr;
  int Depth = 0;
  std::vector<std::string> PageNames;
  std::vector<TCallback> Alerts;
  std::vector<TCallback> Broadcasts;
  std::vector<platform::HWND> Windows;  // the host's own, and the pages it was given
  std::deque<std::string> Texts;        // texts handed to the plugin live as long as the run
};

THostState* Host = nullptr;

const char* Text(const std::string& text) {
  Host->Texts.push_back(text);
  return Host->Texts.back().c_str();
}

const char* FuzzedText() { return Text(Host->Input->ConsumeRandomLengthString(MaxText)); }

// One of the names given, a fuzzed text, or none.
const char* PickName(const std::vector<std::string>& names) {
  FuzzedDataProvider& input = *Host->Input;
  const int choice = input.ConsumeIntegralInRange(0, 2);
  if (choice == 0 && !names.empty())
    return Text(names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
  if (choice == 1) return FuzzedText();
  return nullptr;
}

platform::HWND PickWindow() {
  FuzzedDataProvider& input = *Host->Input;
  if (!Host->Windows.empty() && input.ConsumeBool())
    return Host->Windows[input.ConsumeIntegralInRange<std::size_t>(0, Host->Windows.size() - 1)];
  // Small numbers meet the handles in use now and then.
  return input.ConsumeIntegralInRange<platform::HWND>(0, 64);
}

std::int32_t FuzzedInt() {
  FuzzedDataProvider& input = *Host->Input;
  if (input.ConsumeBool()) return input.ConsumeIntegral<std::int32_t>();
  return input.ConsumeIntegralInRange<std::int32_t>(-1, 2);
}

void Step();

// The plugin's requests.
std::int32_t PELMO_CDECL HostCallback(const char* identifier, const char* request, void* data) {
  Touch(identifier);
  Touch(request);
  Check(request != nullptr, "a request without a name");
  const std::string name = request;
  if (name == host::RequestPrefsInitialize) {
    const auto* record = static_cast<const host::PrefsInitRecord*>(data);
    Touch(record->MainPageName);
    if (record->MainPageName != nullptr) Host->PageNames.push_back(record->MainPageName);
    for (const host::SubPageNode* node = record->FirstSubPage; node != nullptr; node = node->Next) {
      Touch(node->Name);
      if (node->Name != nullptr) Host->PageNames.push_back(node->Name);
    }
  } else if (name == host::RequestDialogAdd || name == host::RequestDialogRemove) {
    const auto* record = static_cast<const host::DialogRecord*>(data);
    if (name == host::RequestDialogAdd) Host->Windows.push_back(record->Window);
  } else if (name == host::RequestSystraySetAlert) {
    const auto* record = static_cast<const host::AlertRecord*>(data);
    Touch(record->AlertText);
    Touch(record->SecondText);
    Check(record->SecondText != nullptr, "an alert's second text is null");
    Host->Alerts.push_back(TCallback{record->Callback, record->CallbackData, record->SecondText});
  } else if (name == host::RequestBroadcastEnable) {
    const auto* record = static_cast<const host::BroadcastRecord*>(data);
    Host->Broadcasts.push_back(TCallback{record->Callback, record->CallbackData, ""});
  }
  // A host may call the plugin again before it answers.
  if (Host->Depth < MaxNesting && Host->Input->ConsumeBool()) {
    ++Host->Depth;
    Step();
    --Host->Depth;
  }
  return FuzzedInt();
}

void SendLoad() {
  FuzzedDataProvider& input = *Host->Input;
  host::LoadRecord record;
  host::InitRecord(record);
  // Only the fuzzer's own directory: a save would write there.
  record.DataDirectory = input.ConsumeBool() ? fuzz::FuzzDirectory().c_str() : nullptr;
  record.HostText = input.ConsumeBool() ? FuzzedText() : nullptr;
  record.HostCallback = input.ConsumeIntegralInRange(0, 3) != 0 ? &HostCallback : nullptr;
  plugin_main(host::EventLoad, input.ConsumeIntegralInRange(0, 7) != 0 ? &record : nullptr);
  CheckField(record.Guid, sizeof record.Guid, "load: Guid has no end");
  CheckField(record.InfoText1, sizeof record.InfoText1, "load: InfoText1 has no end");
  CheckField(record.InfoText2, sizeof record.InfoText2, "load: InfoText2 has no end");
  CheckField(record.VersionText, sizeof record.VersionText, "load: VersionText has no end");
  CheckField(record.InfoText3, sizeof record.InfoText3, "load: InfoText3 has no end");
}

void SendPrefsShow() {
  FuzzedDataProvider& input = *Host->Input;
  host::PrefsShowRecord record;
  host::InitRecord(record);
  record.Show = FuzzedInt();
  record.PageName = PickName(Host->PageNames);
  record.SubPageName = input.ConsumeBool() ? nullptr : PickName(Host->PageNames);
  record.Window = PickWindow();
  record.X = FuzzedInt();
  record.Y = FuzzedInt();
  plugin_main(host::EventPrefsShow, input.ConsumeIntegralInRange(0, 7) != 0 ? &record : nullptr);
  CheckField(record.PageInfo.FirstText, sizeof record.PageInfo.FirstText, "prefsShow: FirstText has no end");
  CheckField(record.PageInfo.SecondText, sizeof record.PageInfo.SecondText, "prefsShow: SecondText has no end");
}

void SendPrefsAction() {
  host::PrefsActionRecord record;
  host::InitRecord(record);
  record.Action = FuzzedInt();
  plugin_main(host::EventPrefsAction, Host->Input->ConsumeIntegralInRange(0, 7) != 0 ? &record : nullptr);
}

void SendEvent() {
  FuzzedDataProvider& input = *Host->Input;
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
      SendLoad();
      break;
    case 1:
      SendPrefsShow();
      break;
    case 2:
      SendPrefsAction();
      break;
    case 3: {
      const char* names[] = {host::EventInitialLoad, host::EventStart, host::EventStop, host::EventUnload};
      plugin_main(names[input.ConsumeIntegralInRange(0, 3)], nullptr);
      break;
    }
    default: {
      // A name the plugin does not know, or a known one in another spelling.
      // A name that is exactly one with a record gets none: the host always
      // sends that record with it.
      const char* name = FuzzedText();
      const bool hasRecord = std::strcmp(name, host::EventLoad) == 0 ||
                             std::strcmp(name, host::EventPrefsShow) == 0 ||
                             std::strcmp(name, host::EventPrefsAction) == 0;
      char zeroes[64] = {};
      plugin_main(name, !hasRecord && input.ConsumeBool() ? zeroes : nullptr);
      break;
    }
  }
}

void CallBack(const std::vector<TCallback>& callbacks, const char* const* events, int eventCount) {
  FuzzedDataProvider& input = *Host->Input;
  if (callbacks.empty()) return;
  const TCallback& chosen = callbacks[input.ConsumeIntegralInRange<std::size_t>(0, callbacks.size() - 1)];
  const host::TPluginCallback callback = chosen.Callback;
  void* userData = chosen.UserData;
  const std::string secondText = chosen.SecondText;
  const int which = input.ConsumeIntegralInRange(0, eventCount);
  const char* event = which < eventCount ? events[which] : FuzzedText();
  const char* data = nullptr;
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
      data = Text(secondText);
      break;
    case 1:
      data = FuzzedText();
      break;
    default:
      break;
  }
  if (input.ConsumeIntegralInRange(0, 3) == 0) userData = nullptr;
  const std::int32_t first = FuzzedInt();
  const std::int32_t second = FuzzedInt();
  Check(callback != nullptr, "a callback record without its callback");
  callback(first, second, event, const_cast<char*>(data), userData);
}

void Step() {
  FuzzedDataProvider& input = *Host->Input;
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1:
      SendEvent();
      break;
    case 2: {
      const char* events[] = {host::CallbackAlertCreate, host::CallbackAlertDestroy};
      CallBack(Host->Alerts, events, 2);
      break;
    }
    case 3: {
      const char* events[] = {host::CallbackMessageBroadcast};
      CallBack(Host->Broadcasts, events, 1);
      break;
    }
    case 4:
      // What the gateway does on a change of the channel's topic.
      if (host::PluginObject != nullptr) host::RaiseSystrayAlert("PelmoTOC", FuzzedText());
      break;
    default:
      platform::ProcessMessages();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = [] {
    platform::SetTestClock(1000);
    platform::SetTestClockGrace(0);
    platform::SetErrorSink([](const std::string&) {});
    return true;
  }();
  (void)prepared;
  static const int moduleAnchor = 0;
  FuzzedDataProvider input(data, size);
  THostState state;
  state.Input = &input;
  Host = &state;

  gateway::StartUp(&moduleAnchor);
  // Its first tick would read the settings and open the listener.
  if (gateway::Instance != nullptr) gateway::Instance->LoadTimer->SetEnabled(false);
  if (host::PluginObject != nullptr) {
    // The host's window that holds the pages it shows.
    const platform::HWND hostWindow = platform::CreateWindowHandle(0);
    state.Windows.push_back(hostWindow);
    // A broadcast registration as well, so that its callback can be reached.
    host::PluginObject->Items.Add(new host::TBroadcastAlert(host::PluginObject));
    for (int steps = 0; steps < MaxSteps && input.remaining_bytes() > 0; ++steps) Step();
    gateway::Release();
    platform::DestroyWindow(hostWindow);
  } else {
    gateway::Release();
  }
  platform::ProcessMessages();
  Host = nullptr;
  return 0;
}
