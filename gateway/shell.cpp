// The single objects of the shell, reached directly by every part of the gateway.

#include "gateway/shell.h"

#include "gateway/settings_page.h"
#include "gateway/shell_objects.h"

namespace gateway {

platform::TForm* SettingsForm = nullptr;
platform::TTimer* InitDoneTimer = nullptr;
platform::TTimer* AutoReplyTimer = nullptr;
platform::TTimer* LoadTimer = nullptr;
platform::TClientSocket* TocSocket = nullptr;
platform::TServerSocket* IrcServer = nullptr;
bool StartingUp = true;
platform::TBitmap* PageBitmap = nullptr;
platform::HWND ApplicationHandle = 0;

void ForgetShellObjects() {
  SettingsForm = nullptr;
  InitDoneTimer = nullptr;
  AutoReplyTimer = nullptr;
  LoadTimer = nullptr;
  TocSocket = nullptr;
  IrcServer = nullptr;
  PageBitmap = nullptr;
  ApplicationHandle = 0;
  StartingUp = true;
  ForgetPageControls();
}

}  // namespace gateway
