#include <algorithm>
#include <map>
#include <vector>

#include "platform/window.h"
#include "window_internal.h"

namespace platform {
namespace {

constexpr HWND FirstHandle = 0x10000;
constexpr std::int32_t DesktopWidth = 1920;
constexpr std::int32_t DesktopHeight = 1080;

struct TWindow {
  HWND Parent = 0;
  TWindowRect Rect;
  bool Shown = false;
  std::vector<HWND> Children;
  DLGPROC DialogProc = nullptr;
};

struct TRegistry {
  std::map<HWND, TWindow> Windows;
  HWND Next = FirstHandle;
  HWND Desktop = 0;
};

TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;
  return *registry;
}

TWindow* Find(HWND window) {
  auto it = Registry().Windows.find(window);
  return it == Registry().Windows.end() ? nullptr : &it->second;
}

void Unlink(HWND window, HWND parent) {
  if (TWindow* info = Find(parent)) {
    auto& children = info->Children;
    children.erase(std::remove(children.begin(), children.end(), window), children.end());
  }
}

bool IsAncestorOf(HWND ancestor, HWND window) {
  for (TWindow* info = Find(window); info; info = Find(info->Parent))
    if (info->Parent == ancestor) return true;
  return false;
}

void DestroyTree(HWND window) {
  TWindow* info = Find(window);
  if (!info) return;
  const std::vector<HWND> children = info->Children;
  for (HWND child : children) DestroyTree(child);
  Registry().Windows.erase(window);
  ControlWindowDestroyed(window);
}

}  // namespace

HWND GetDesktopWindow() {
  TRegistry& registry = Registry();
  if (registry.Desktop == 0) {
    registry.Desktop = registry.Next++;
    TWindow& desktop = registry.Windows[registry.Desktop];
    desktop.Rect = TWindowRect{0, 0, DesktopWidth, DesktopHeight};
    desktop.Shown = true;
  }
  return registry.Desktop;
}

HWND CreateWindowHandle(HWND parent) {
  if (parent != 0 && !Find(parent)) return 0;
  TRegistry& registry = Registry();
  const HWND window = registry.Next++;
  registry.Windows[window].Parent = parent;
  if (TWindow* info = Find(parent)) info->Children.push_back(window);
  return window;
}

bool IsWindow(HWND window) { return Find(window) != nullptr; }

HWND GetParent(HWND window) {
  const TWindow* info = Find(window);
  return info ? info->Parent : 0;
}

HWND SetParent(HWND window, HWND parent) {
  TWindow* info = Find(window);
  if (!info || window == Registry().Desktop) return 0;
  // No window may end up inside itself.
  if (parent != 0 && (!Find(parent) || parent == window || IsAncestorOf(window, parent))) return 0;
  const HWND old = info->Parent;
  if (old == parent) return old;
  Unlink(window, old);
  info->Parent = parent;
  if (TWindow* parentInfo = Find(parent)) parentInfo->Children.push_back(window);
  ControlWindowChanged(window);
  return old;
}

bool SetWindowPos(HWND window, HWND, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                  std::uint32_t flags) {
  TWindow* info = Find(window);
  if (!info) return false;
  if (!(flags & SWP_NOMOVE)) {
    info->Rect.Left = x;
    info->Rect.Top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    info->Rect.Width = std::max(cx, 0);
    info->Rect.Height = std::max(cy, 0);
  }
  ControlWindowChanged(window);
  return true;
}

bool ShowWindow(HWND window, std::int32_t command) {
  TWindow* info = Find(window);
  if (!info) return false;
  const bool was = info->Shown;
  info->Shown = command != SW_HIDE;
  if (was != info->Shown) ControlWindowChanged(window);
  return was;
}

bool WindowShownFlag(HWND window) {
  const TWindow* info = Find(window);
  return info && info->Shown;
}

bool IsWindowVisible(HWND window) {
  const TWindow* info = Find(window);
  if (!info) return false;
  for (; info; info = Find(info->Parent))
    if (!info->Shown) return false;
  return true;
}

TWindowRect GetWindowRect(HWND window) {
  const TWindow* info = Find(window);
  return info ? info->Rect : TWindowRect{};
}

bool DestroyWindow(HWND window) {
  TWindow* info = Find(window);
  if (!info || window == Registry().Desktop) return false;
  Unlink(window, info->Parent);
  DestroyTree(window);
  return true;
}

std::intptr_t SendMessage(HWND window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  const TWindow* info = Find(window);
  if (!info || !info->DialogProc) return 0;
  const DLGPROC proc = info->DialogProc;
  return proc(window, message, wParam, lParam);
}

void SetDialogProc(HWND window, DLGPROC proc) {
  if (TWindow* info = Find(window)) info->DialogProc = proc;
}

}  // namespace platform
