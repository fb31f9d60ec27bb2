#include <vector>

#include "platform/window.h"
#include "ascii_text.h"
#include "window_internal.h"

namespace platform {
namespace {

struct TDialogTemplate {
  const void* Module = nullptr;
  std::string Name;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

std::vector<TDialogTemplate>& Templates() {
  static auto* templates = new std::vector<TDialogTemplate>;
  return *templates;
}

const TDialogTemplate* FindTemplate(const void* module, const std::string& name) {
  for (const TDialogTemplate& entry : Templates())
    if (entry.Module == module && SameAsciiText(entry.Name, name)) return &entry;
  return nullptr;
}

}  // namespace

void RegisterDialogTemplate(HMODULE module, const std::string& name, std::int32_t width, std::int32_t height) {
  const void* base = ModuleBase(module);
  for (TDialogTemplate& entry : Templates())
    if (entry.Module == base && SameAsciiText(entry.Name, name)) {
      entry.Width = width;
      entry.Height = height;
      return;
    }
  Templates().push_back(TDialogTemplate{base, name, width, height});
}

HWND CreateDialogParam(HMODULE module, const char* templateName, HWND parent, DLGPROC dialogProc,
                       std::intptr_t param) {
  if (!templateName) return 0;
  const TDialogTemplate* found = FindTemplate(ModuleBase(module), templateName);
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
