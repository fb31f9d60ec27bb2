#include <string>

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "platform/error_box.h"

namespace gateway {

namespace {

// A listener that cannot open is most often a port that another program
// holds: the box says whose listener it is, on which port, and where the
// port is set (the page's Local port, Edit3 in the settings file).
std::string ListenerErrorText(std::int32_t port, const std::string& socketError) {
  return "PelmoTOC could not open its IRC listener on port " + std::to_string(port) + ": " + socketError +
         ". If another program uses that port, choose another Local port on the PelmoTOC page, press Save and "
         "Reset, then switch Enable proxy service off and on again (the setting is Edit3 in " +
         SettingsFileName + ").";
}

}  // namespace

void TGateway::ProxySwitch() {
  if (StartingUp) return;
  // Closing the listener drops the IRC client first; the TOC side's own
  // disconnect handler then reports into a channel that nobody watches.
  if (IrcServer->Active()) IrcServer->Close();
  if (TocSocket->Active()) TocSocket->Close();
  // On the port of the last LoadSettings, not on what the edit shows now.
  if (!ProxyCheckBox->Checked()) return;
  try {
    IrcServer->Open();
  } catch (const platform::ESocketError& error) {
    throw platform::ESocketError(error.Code, ListenerErrorText(IrcServer->Port(), error.what()));
  }
}

}  // namespace gateway
