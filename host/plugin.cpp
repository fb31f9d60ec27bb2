// The plugin object: identity, the host link, the items and the routing of the
// host's events.

#include <cstring>

#include "host/plugin_objs.h"
#include "host/same_name.h"

namespace host {

TPlugin* PluginObject = nullptr;

namespace {

// Row of the event table: the name, compared exactly, and the handler.
struct TEventRow {
  const char* Name;
  std::int32_t (*Handler)(TPlugin& plugin, void* data);
};

// The order is the host's: the first name that matches decides.
constexpr TEventRow EventTable[] = {
    {EventPrefsShow, [](TPlugin& p, void* d) { return p.PrefsShow(d); }},
    {EventPrefsAction, [](TPlugin& p, void* d) { return p.PrefsAction(d); }},
    {EventStop, [](TPlugin& p, void*) { return p.Stop(); }},
    {EventLoad, [](TPlugin& p, void* d) { return p.Load(d); }},
    {EventInitialLoad, [](TPlugin& p, void*) { return p.InitialLoad(); }},
    {EventStart, [](TPlugin& p, void*) { return p.Start(); }},
    {EventUnload, [](TPlugin& p, void*) { return p.Unload(); }},
};

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TPlugin::TPlugin(const std::string& identifier, const std::string& infoText1, const std::string& versionText,
                 const std::string& infoText2, const std::string& infoText3, std::int32_t version)
    : Version(version), GuidText(identifier) {
  CopyToField(identifier, Info.Guid, sizeof Info.Guid);
  CopyToField(infoText1, Info.InfoText1, sizeof Info.InfoText1);
  CopyToField(versionText, Info.VersionText, sizeof Info.VersionText);
  CopyToField(infoText2, Info.InfoText2, sizeof Info.InfoText2);
  CopyToField(infoText3, Info.InfoText3, sizeof Info.InfoText3);
}

TPlugin::~TPlugin() {
  // The items go first: their Retract may still speak to the host with GuidText.
  Items.Clear();
}

std::int32_t TPlugin::HandleEvent(const char* event, void* data) {
  for (const TEventRow& row : EventTable) {
    if (SameName(event, row.Name)) return row.Handler(*this, data);
  }
  return OtherEvent(event, data);
}

std::int32_t TPlugin::Load(void* data) {
  auto* record = static_cast<LoadRecord*>(data);
  if (record == nullptr) return 0;
  std::memcpy(record->Guid, Info.Guid, sizeof record->Guid);
  std::memcpy(record->InfoText1, Info.InfoText1, sizeof record->InfoText1);
  std::memcpy(record->InfoText2, Info.InfoText2, sizeof record->InfoText2);
  std::memcpy(record->VersionText, Info.VersionText, sizeof record->VersionText);
  std::memcpy(record->InfoText3, Info.InfoText3, sizeof record->InfoText3);
  Info.DataDirectory = TextOrEmpty(record->DataDirectory);
  Info.HostText = TextOrEmpty(record->HostText);
  Info.HostCallback = record->HostCallback;
  return 0;
}

std::int32_t TPlugin::InitialLoad() { return 0; }

std::int32_t TPlugin::Start() {
  // The count is taken first: an item announced here may add another.
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    if (TPIItem* item = Items.Item(i)) item->Announce();
  }
  return 0;
}

std::int32_t TPlugin::Stop() {
  const std::int32_t count = Items.Count();
  for (std::int32_t i = 0; i < count && i < Items.Count(); ++i) {
    if (TPIItem* item = Items.Item(i)) item->Retract();
  }
  return 0;
}

std::int32_t TPlugin::Unload() { return 0; }

std::int32_t TPlugin::OtherEvent(const char*, void*) { return 0; }

bool TPlugin::EnableListRedraw(bool enable) {
  if (!HostReady()) return false;
  // The value stands in the data pointer's place.
  void* value = reinterpret_cast<void*>(static_cast<std::uintptr_t>(enable ? 0 : 1));
  return CallHost(RequestListSuppressRedraw, value) == 0;
}

std::int32_t TPlugin::CallHost(const char* request, void* data) {
  if (Info.HostCallback == nullptr) return 0;
  return Info.HostCallback(GuidText.c_str(), request, data);
}

void ReleasePluginObject() {
  // Emptied before the object goes, so that calls made while it is destroyed return 0.
  TPlugin* holder = PluginObject;
  PluginObject = nullptr;
  delete holder;
  holder = nullptr;
}

platform::HMODULE LibraryModule() {
  static const char anchor = 0;
  return &anchor;
}

}  // namespace host
