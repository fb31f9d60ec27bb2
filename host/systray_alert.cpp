// A system-tray alert: announced once, and again after the host has destroyed it.

#include "host/plugin_objs.h"

namespace host {

TSystrayAlert::TSystrayAlert(const std::string& alertText, const std::string& secondText, std::int32_t param1,
                             std::int32_t param2, std::int32_t param3, TPlugin* plugin)
    : TAlert(plugin), AlertText(alertText), SecondText(secondText), Param1(param1), Param2(param2), Param3(param3) {
  HostId = -1;
  CallbackData = this;
}

void TSystrayAlert::Announce() {
  if (Active || !HostReady()) return;
  AlertRecord record;
  InitRecord(record);
  record.AlertText = AlertText.c_str();
  record.SecondText = SecondText.c_str();
  record.Param1 = Param1;
  record.Param2 = Param2;
  record.Param3 = Param3;
  record.Callback = &AlertCallback;
  record.CallbackData = CallbackData;
  // Active first: the host may call back while the request is in progress.
  Active = true;
  HostId = Plugin->CallHost(RequestSystraySetAlert, &record);
}

// An alert is never withdrawn from the host.
void TSystrayAlert::Retract() {}

std::int32_t TSystrayAlert::OnAlertDestroyed(std::int32_t, std::int32_t, void*, void*) {
  Active = false;
  return 0;
}

std::int32_t TSystrayAlert::OnAlertCreated(std::int32_t, std::int32_t, void*, void*) { return 0; }

}  // namespace host
