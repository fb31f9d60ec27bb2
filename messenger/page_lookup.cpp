#include "messenger/page_lookup.h"

namespace messenger {

platform::TWinControl* TPageLookup::operator()(platform::HWND window) {
  // With one backend for host and plugin, the window registry is shared.
  if (platform::TWinControl* control = platform::FindControl(window)) return control;
  FModel = platform::ControlsOfWindow(window);
  return FModel.get();
}

}  // namespace messenger
