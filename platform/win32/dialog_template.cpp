// Dialogs: from the module's own dialog resources, or from templates
// registered at run time (built in memory), both through the system's dialog
// functions. A thunk of Windows' calling convention runs the platform's
// dialog procedure.

#include <cstring>
#include <vector>

#include "dialog_templates.h"
#include "loop_internal.h"
#include "platform/window.h"
#include "window_internal.h"
#include "windows_api.h"

namespace platform {
namespace {

constexpr char DialogProcProperty[] = "PelmoDialogProc";
constexpr UINT InitDialogMessage = 0x0110;

// What WM_INITDIALOG brings along: the procedure, the caller's parameter, and
// the size in pixels of a registered template.
struct TDialogStart {
  DLGPROC Proc = nullptr;
  std::intptr_t Param = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

INT_PTR CALLBACK DialogThunk(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  if (message == InitDialogMessage) {
    const auto* start = reinterpret_cast<const TDialogStart*>(lParam);
    proc = start->Proc;
    lParam = start->Param;
    // Sized first: the procedure's first message is WM_INITDIALOG, as from a template.
    if (start->Width > 0 || start->Height > 0)
      ::SetWindowPos(window, nullptr, 0, 0, start->Width, start->Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetPropA(window, DialogProcProperty, reinterpret_cast<HANDLE>(proc));
  } else {
    proc = reinterpret_cast<DLGPROC>(GetPropA(window, DialogProcProperty));
  }
  if (message == WM_NCDESTROY) RemovePropA(window, DialogProcProperty);
  if (proc == nullptr) return FALSE;
  std::intptr_t result = 0;
  RunGuarded([&] { result = proc(FromNative(window), message, wParam, lParam); });
  if (message != InitDialogMessage && ::IsWindow(window)) SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
  return result != 0 ? TRUE : FALSE;
}

// A template of no controls, child or popup, sized in pixels at WM_INITDIALOG.
std::vector<WORD> MemoryTemplate(bool child) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);  // menu, class and title: none
  DLGTEMPLATE header{};
  header.style = child ? WS_CHILD | DS_CONTROL : WS_POPUP;
  std::memcpy(words.data(), &header, sizeof header);
  return words;
}

}  // namespace

void RegisterDialogTemplate(HMODULE module, const std::string& name, std::int32_t width, std::int32_t height) {
  KeepDialogTemplate(ModuleBase(module), name, width, height);
}

HWND CreateDialogParam(HMODULE module, const char* templateName, HWND parent, DLGPROC dialogProc,
                       std::intptr_t param) {
  if (!templateName || (parent != 0 && !IsWindow(parent))) return 0;
  const HINSTANCE instance = NativeModule(module);
  TDialogStart start{dialogProc, param, 0, 0};
  ::HWND window = nullptr;
  // The module's own resources first, then what was registered for it.
  if (FindResourceA(instance, templateName, reinterpret_cast<LPCSTR>(RT_DIALOG)) != nullptr) {
    window = CreateDialogParamA(instance, templateName, Native(parent), DialogThunk, reinterpret_cast<LPARAM>(&start));
  } else if (const TDialogTemplate* found = FindDialogTemplate(ModuleBase(module), templateName)) {
    start.Width = found->Width;
    start.Height = found->Height;
    const std::vector<WORD> memory = MemoryTemplate(parent != 0);
    window = CreateDialogIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(memory.data()), Native(parent),
                                        DialogThunk, reinterpret_cast<LPARAM>(&start));
  }
  // The procedure may have destroyed its own window while it initialised.
  return window != nullptr && ::IsWindow(window) ? FromNative(window) : 0;
}

std::intptr_t SendMessage(HWND window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (!IsWindow(window) || GetPropA(Native(window), DialogProcProperty) == nullptr) return 0;
  return SendMessageA(Native(window), message, wParam, lParam);
}

}  // namespace platform
