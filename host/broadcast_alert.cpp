// A registration for the host's message broadcasts.

#include "host/plugin_objs.h"

namespace host {

void TBroadcastAlert::Announce() {
  if (Active || !HostReady()) return;
  Active = true;
  BroadcastRecord record;
  InitRecord(record);
  record.Callback = &BroadcastCallback;
  record.CallbackData = CallbackData;
  HostId = Plugin->CallHost(RequestBroadcastEnable, &record);
}

void TBroadcastAlert::Retract() {
  if (!Active) return;
  Active = false;
  BroadcastRecord record;
  InitRecord(record);
  record.HostId = HostId;
  Plugin->CallHost(RequestBroadcastDisable, &record);
}

std::int32_t TBroadcastAlert::OnBroadcast(std::int32_t, std::int32_t, void*, void*) { return 0; }

}  // namespace host
