#include <cstring>

#include "error_box_default.h"
#include "windows_api.h"

namespace platform {
namespace {

constexpr char BoxTitle[] = "Error";
constexpr char DialogClass[] = "#32770";

// The front visible window of this thread (the host's with the page on it):
// a box that it owns stays in front of it.
::HWND FrontWindowOfThread() {
  const DWORD thread = GetCurrentThreadId();
  for (::HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
    if (GetWindowThreadProcessId(window, nullptr) == thread && IsWindowVisible(window) && IsWindowEnabled(window))
      return window;
  return nullptr;
}

// MB_TOPMOST alone is not kept everywhere (Wine drops it): the box is made
// topmost as it becomes active, by a hook of this thread for as long as it shows.
LRESULT CALLBACK MakeBoxTopmost(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto window = reinterpret_cast<::HWND>(wParam);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::strcmp(className, DialogClass) == 0)
      SetWindowPos(window, TopmostZOrder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// As the toolkit shows it: a message box, modal to the thread, whose own
// message loop keeps the thread's sockets and timers going meanwhile. It is
// also said on the console (a host started from one shows it), and stays in
// front: owned by the thread's front window, or, with none shown yet, above
// every window, so that a page shown while it is up does not cover it.
void ShowSystemErrorBox(const std::string& text) {
  WriteErrorToStandardError(text);
  const ::HWND owner = FrontWindowOfThread();
  const UINT front = owner != nullptr ? MB_SETFOREGROUND : MB_SETFOREGROUND | MB_TOPMOST;
  const HHOOK hook =
      owner != nullptr ? nullptr : SetWindowsHookExA(WH_CBT, MakeBoxTopmost, nullptr, GetCurrentThreadId());
  MessageBoxA(owner, text.c_str(), BoxTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL | front);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
}

}  // namespace platform
