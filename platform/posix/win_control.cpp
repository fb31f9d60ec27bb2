#include <map>

#include "platform/controls.h"
#include "window_internal.h"

namespace platform {
namespace {

std::map<HWND, TWinControl*>& ControlsByWindow() {
  static auto* controls = new std::map<HWND, TWinControl*>;
  return *controls;
}

TWinControl* ControlOf(HWND window) {
  auto it = ControlsByWindow().find(window);
  return it == ControlsByWindow().end() ? nullptr : it->second;
}

}  // namespace

TWinControl* FindControl(HWND window) { return ControlOf(window); }

void ControlWindowChanged(HWND window) {
  TWinControl* control = ControlOf(window);
  if (!control) return;
  const TWindowRect rect = GetWindowRect(window);
  control->FLeft = rect.Left;
  control->FTop = rect.Top;
  control->FWidth = rect.Width;
  control->FHeight = rect.Height;
  control->FVisible = WindowShownFlag(window);
}

void ControlWindowDestroyed(HWND window) {
  if (TWinControl* control = ControlOf(window)) control->DetachHandle();
}

TWinControl::~TWinControl() {
  for (TControl* child : FControls) child->FParent = nullptr;
  FControls.clear();
  if (FHandle != 0) {
    const HWND window = FHandle;
    DetachHandle();
    DestroyWindow(window);
  }
}

void TWinControl::DetachHandle() {
  ControlsByWindow().erase(FHandle);
  FHandle = 0;
}

HWND TWinControl::Handle() {
  if (FHandle != 0) return FHandle;
  HWND parent = FParent ? FParent->Handle() : FParentWindow;
  if (parent != 0 && !IsWindow(parent)) parent = 0;
  FHandle = CreateWindowHandle(parent);
  ControlsByWindow()[FHandle] = this;
  // Set before the window reports back, so the report finds what it was given.
  const bool visible = FVisible;
  SetWindowPos(FHandle, 0, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER);
  FVisible = visible;
  ShowWindow(FHandle, FVisible ? SW_SHOW : SW_HIDE);
  return FHandle;
}

}  // namespace platform
