#include <string>

#include "platform/window.h"
#include "window_internal.h"
#include "windows_api.h"

namespace platform {
namespace {

LRESULT CALLBACK PlainWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

namespace {

LRESULT CALLBACK PlainWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlWindowMessage(window, message, wParam, lParam, nullptr);
}

::HWND ParentOf(::HWND window) {
  if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return nullptr;  // an owner is no parent
  return GetAncestor(window, GA_PARENT);
}

}  // namespace

const char* PlainWindowClass() {
  static const std::string name = [] {
    std::string className = "PelmoWindow" + std::to_string(reinterpret_cast<std::uintptr_t>(OwnModule()));
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = OwnModule();
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className.c_str();
    RegisterClassExA(&windowClass);
    return className;
  }();
  return name.c_str();
}

HWND GetDesktopWindow() { return FromNative(::GetDesktopWindow()); }

HWND CreateWindowHandle(HWND parent) {
  if (parent != 0 && !::IsWindow(Native(parent))) return 0;
  const DWORD style = parent != 0 ? WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN : WS_POPUP | WS_CLIPCHILDREN;
  return FromNative(CreateWindowExA(0, PlainWindowClass(), "", style, 0, 0, 0, 0, Native(parent), nullptr,
                                    OwnModule(), nullptr));
}

bool IsWindow(HWND window) { return window != 0 && ::IsWindow(Native(window)); }

HWND GetParent(HWND window) {
  if (!IsWindow(window)) return 0;
  return FromNative(ParentOf(Native(window)));
}

HWND SetParent(HWND window, HWND parent) {
  if (!IsWindow(window) || window == GetDesktopWindow()) return 0;
  // No window may end up inside itself.
  if (parent != 0 && (!IsWindow(parent) || parent == window || IsChild(Native(window), Native(parent)))) return 0;
  const HWND old = GetParent(window);
  if (old == parent) return old;
  const ::HWND native = Native(window);
  LONG style = GetWindowLongA(native, GWL_STYLE);
  // A child window lies in its parent; a window without one is a top-level popup.
  if (parent != 0)
    style = (style & ~WS_POPUP) | WS_CHILD;
  else
    style = (style & ~WS_CHILD) | WS_POPUP;
  if (parent != 0) SetWindowLongA(native, GWL_STYLE, style);
  ::SetParent(native, Native(parent));
  if (parent == 0) SetWindowLongA(native, GWL_STYLE, style);
  ControlWindowChanged(window);
  return old;
}

bool SetWindowPos(HWND window, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                  std::uint32_t flags) {
  if (!IsWindow(window)) return false;
  const bool done = ::SetWindowPos(Native(window), Native(insertAfter), x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy,
                                   flags | SWP_NOACTIVATE) != 0;
  ControlWindowChanged(window);
  return done;
}

bool ShowWindow(HWND window, std::int32_t command) {
  if (!IsWindow(window)) return false;
  const bool was = WindowShownFlag(window);
  ::ShowWindow(Native(window), command);
  ControlWindowChanged(window);
  return was;
}

bool WindowShownFlag(HWND window) {
  return IsWindow(window) && (GetWindowLongA(Native(window), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool IsWindowVisible(HWND window) { return IsWindow(window) && ::IsWindowVisible(Native(window)); }

TWindowRect GetWindowRect(HWND window) {
  RECT rect{};
  if (!IsWindow(window) || !::GetWindowRect(Native(window), &rect)) return TWindowRect{};
  // Screen co-ordinates; a child's place is within its parent's client area.
  if (::HWND parent = ParentOf(Native(window)))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return TWindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool DestroyWindow(HWND window) {
  if (!IsWindow(window) || window == GetDesktopWindow()) return false;
  return ::DestroyWindow(Native(window)) != 0;
}

}  // namespace platform
