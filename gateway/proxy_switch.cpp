#include "gateway/shell.h"

namespace gateway {

void TGateway::ProxySwitch() {
  if (StartingUp) return;
  // Closing the listener drops the IRC client first; the TOC side's own
  // disconnect handler then reports into a channel that nobody watches.
  if (IrcServer->Active()) IrcServer->Close();
  if (TocSocket->Active()) TocSocket->Close();
  // On the port of the last LoadSettings, not on what the edit shows now.
  if (ProxyCheckBox->Checked()) IrcServer->Open();
}

}  // namespace gateway
