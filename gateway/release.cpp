// The release at unload: the gateway object first, then the plugin object,
// which frees its items, the page, and with it SettingsForm and everything
// SettingsForm owns. No handler of ours may run while they go.

#include "gateway/shell.h"
#include "host/plugin_objs.h"

namespace gateway {

namespace {

constexpr char AlertTitle[] = "Pelmo-TOC";

}  // namespace

void TGateway::ShowStatus(const std::string& text) {
  if (StatusLabel != nullptr) StatusLabel->SetCaption(text);
  if (SystrayCheckBox != nullptr && SystrayCheckBox->Checked()) host::RaiseSystrayAlert(AlertTitle, text);
}

TGateway::~TGateway() {
  // The controls and LoadTimer live on with SettingsForm until the plugin object goes.
  if (LoadTimer != nullptr) LoadTimer->OnTimer = nullptr;
  for (platform::TControl* control : {static_cast<platform::TControl*>(ProxyCheckBox),
                                      static_cast<platform::TControl*>(MoreLabel),
                                      static_cast<platform::TControl*>(SaveButton),
                                      static_cast<platform::TControl*>(ResetButton)}) {
    if (control != nullptr) control->OnClick = nullptr;
  }
  // The sides detach their sockets' handlers, and free their own timers, as they go.
  Bridge.reset();
  Irc.reset();
  Toc.reset();
  // A form that no page took yet (a start-up that failed) goes before the plugin object.
  PendingForm.reset();
  host::ReleasePluginObject();
  delete PageBitmap;
}

void Release() {
  TGateway* gateway = Instance;
  Instance = nullptr;
  delete gateway;
  // A plugin object that no gateway holds (a start-up that failed early) goes too.
  host::ReleasePluginObject();
}

}  // namespace gateway
