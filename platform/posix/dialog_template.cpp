#include "platform/window.h"
#include "dialog_templates.h"
#include "window_internal.h"

namespace platform {

void RegisterDialogTemplate(HMODULE module, const std::string& name, std::int32_t width, std::int32_t height) {
  KeepDialogTemplate(ModuleBase(module), name, width, height);
}

HWND CreateDialogParam(HMODULE module, const char* templateName, HWND parent, DLGPROC dialogProc,
                       std::intptr_t param) {
  if (!templateName) return 0;
  const TDialogTemplate* found = FindDialogTemplate(ModuleBase(module), templateName);
  if (!found) return 0;
  const HWND window = CreateWindowHandle(parent);
  if (window == 0) return 0;
  SetWindowPos(window, 0, 0, 0, found->Width, found->Height, SWP_NOMOVE | SWP_NOZORDER);
  SetDialogProc(window, dialogProc);
  SendMessage(window, WM_INITDIALOG, 0, param);
  // The procedure may have destroyed its own window while it initialised.
  return IsWindow(window) ? window : 0;
}

}  // namespace platform
