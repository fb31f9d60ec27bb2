// The requests that the plugin makes through HostCallback: one table row per
// request, with the size of the record that is copied for the record of requests.

#include <algorithm>
#include <cstring>
#include <exception>

#include "messenger/host.h"

namespace messenger {

namespace {

// A cycle in a node list must not hang the host.
constexpr std::size_t MaxSubPages = 256;
constexpr std::int32_t RequestFailed = -1;

std::string TextAt(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

struct THost::TRequestRow {
  const char* Name;
  std::size_t Length;  // with the zero byte: the comparison is exact
  std::size_t RecordSize;
  std::int32_t (THost::*Serve)(void* data);
};

std::int32_t PELMO_CDECL THost::HostCallback(const char* identifier, const char* request, void* data) {
  if (FInstance == nullptr) return 0;
  // Nothing of the host's may escape into the plugin.
  try {
    return FInstance->ServeRequest(identifier, request, data);
  } catch (const std::exception& error) {
    FInstance->Print(std::string("Host error: ") + error.what());
  } catch (...) {
    FInstance->Print("Host error");
  }
  return RequestFailed;
}

std::int32_t THost::ServeRequest(const char* identifier, const char* request, void* data) {
  static const TRequestRow Table[] = {
      {host::RequestPrefsInitialize, sizeof host::RequestPrefsInitialize, sizeof(host::PrefsInitRecord),
       &THost::ServePrefsInitialize},
      {host::RequestDialogAdd, sizeof host::RequestDialogAdd, sizeof(host::DialogRecord), &THost::ServeDialogAdd},
      {host::RequestDialogRemove, sizeof host::RequestDialogRemove, sizeof(host::DialogRecord),
       &THost::ServeDialogRemove},
      {host::RequestSystraySetAlert, sizeof host::RequestSystraySetAlert, sizeof(host::AlertRecord),
       &THost::ServeSystraySetAlert},
      {host::RequestBroadcastEnable, sizeof host::RequestBroadcastEnable, sizeof(host::BroadcastRecord),
       &THost::ServeBroadcastEnable},
      {host::RequestBroadcastDisable, sizeof host::RequestBroadcastDisable, sizeof(host::BroadcastRecord),
       &THost::ServeBroadcastDisable},
      {host::RequestListSuppressRedraw, sizeof host::RequestListSuppressRedraw, 0,
       &THost::ServeListSuppressRedraw},
  };

  THostRequest entry;
  entry.Identifier = TextAt(identifier);
  entry.Request = TextAt(request);
  entry.Value = reinterpret_cast<std::uintptr_t>(data);
  const TRequestRow* row = nullptr;
  if (request != nullptr) {
    for (const TRequestRow& candidate : Table) {
      if (std::strncmp(request, candidate.Name, candidate.Length) == 0) {
        row = &candidate;
        break;
      }
    }
  }
  if (row != nullptr && data != nullptr && row->RecordSize > 0) {
    entry.Bytes.assign(static_cast<const char*>(data), row->RecordSize);
  }
  // By index: a request served here may make others before it returns.
  const std::size_t index = FRequests.size();
  FRequests.push_back(std::move(entry));
  const std::int32_t answer = row != nullptr ? (this->*row->Serve)(data) : 0;
  FRequests[index].Answer = answer;
  return answer;
}

std::int32_t THost::ServePrefsInitialize(void* data) {
  if (data == nullptr) return RequestFailed;
  const auto* record = static_cast<const host::PrefsInitRecord*>(data);
  std::vector<std::string> names{TextAt(record->MainPageName)};
  for (const host::SubPageNode* node = record->FirstSubPage; node != nullptr && names.size() <= MaxSubPages;
       node = node->Next) {
    names.push_back(TextAt(node->Name));
  }
  if (PrefsInitializeAnswer != 0) return PrefsInitializeAnswer;
  FPageNames = std::move(names);
  std::string line = "Preference page registered: " + PrintableText(FPageNames.front());
  for (std::size_t i = 1; i < FPageNames.size(); ++i) line += ", sub-page " + PrintableText(FPageNames[i]);
  Print(line);
  return 0;
}

std::int32_t THost::ServeDialogAdd(void* data) {
  if (data == nullptr) return 0;
  const platform::HWND window = static_cast<const host::DialogRecord*>(data)->Window;
  if (window != 0 && std::find(FPageWindows.begin(), FPageWindows.end(), window) == FPageWindows.end()) {
    FPageWindows.push_back(window);
  }
  return 0;
}

std::int32_t THost::ServeDialogRemove(void* data) {
  if (data == nullptr) return 0;
  const platform::HWND window = static_cast<const host::DialogRecord*>(data)->Window;
  FPageWindows.erase(std::remove(FPageWindows.begin(), FPageWindows.end(), window), FPageWindows.end());
  return 0;
}

std::int32_t THost::ServeBroadcastEnable(void* data) {
  if (data == nullptr) return 0;
  const auto* record = static_cast<const host::BroadcastRecord*>(data);
  TBroadcastRegistration registration;
  registration.Id = FNextBroadcastId++;
  registration.Callback = record->Callback;
  registration.CallbackData = record->CallbackData;
  FBroadcasts.push_back(registration);
  return registration.Id;
}

std::int32_t THost::ServeBroadcastDisable(void* data) {
  if (data == nullptr) return 0;
  const std::int32_t id = static_cast<const host::BroadcastRecord*>(data)->HostId;
  FBroadcasts.erase(std::remove_if(FBroadcasts.begin(), FBroadcasts.end(),
                                   [id](const TBroadcastRegistration& r) { return r.Id == id; }),
                    FBroadcasts.end());
  return 0;
}

// The host draws no list of its own: nothing to suppress.
std::int32_t THost::ServeListSuppressRedraw(void*) { return 0; }

std::size_t THost::CountRequests(const std::string& request) const {
  return static_cast<std::size_t>(std::count_if(FRequests.begin(), FRequests.end(),
                                                [&](const THostRequest& r) { return r.Request == request; }));
}

}  // namespace messenger
