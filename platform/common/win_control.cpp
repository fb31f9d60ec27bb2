// What a windowed control does through the platform's own window functions;
// its window's making and its events are the backend's.
#include "platform/controls.h"
#include "platform/window.h"

namespace platform {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

HWND TWinControl::ParentWindow() const { return FParentWindow; }

void TWinControl::SetParentWindow(HWND parent) {
  FParentWindow = parent;
  if (FHandle != 0 && !FParent) platform::SetParent(FHandle, parent);
}

void TWinControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  TControl::SetBounds(left, top, width, height);
  if (FHandle != 0) SetWindowPos(FHandle, 0, left, top, width, height, SWP_NOZORDER);
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  if (FHandle != 0) ShowWindow(FHandle, visible ? SW_SHOW : SW_HIDE);
}

}  // namespace platform
