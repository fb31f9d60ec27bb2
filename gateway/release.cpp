// The release at unload: the gateway state first, then the plugin object,
// which frees its items, the page, and with it SettingsForm and everything
// SettingsForm owns. No handler of ours may run while they go.

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "gateway/shell_objects.h"
#include "host/plugin_objs.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"

namespace gateway {

namespace {

void DetachHandlers() {
  if (TocSocket != nullptr) {
    TocSocket->OnConnect = nullptr;
    TocSocket->OnRead = nullptr;
    TocSocket->OnDisconnect = nullptr;
    TocSocket->OnError = nullptr;
  }
  if (IrcServer != nullptr) {
    IrcServer->OnAccept = nullptr;
    IrcServer->OnClientRead = nullptr;
    IrcServer->OnClientDisconnect = nullptr;
    IrcServer->OnClientError = nullptr;
  }
  for (platform::TTimer* timer : {InitDoneTimer, AutoReplyTimer, LoadTimer}) {
    if (timer != nullptr) timer->OnTimer = nullptr;
  }
  if (ProxyCheckBox != nullptr) ProxyCheckBox->OnClick = nullptr;
}

}  // namespace

void Release() {
  DetachHandlers();
  state::ReleaseGatewayState();
  irc::ReleaseIrcState();
  host::ReleasePluginObject();
  delete PageBitmap;
  ForgetShellObjects();
}

}  // namespace gateway
