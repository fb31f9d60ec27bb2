#include "platform/controls.h"

namespace platform {

// One backend serves the host and the module: FindControl reaches the page.
std::unique_ptr<TWinControl> ControlsOfWindow(HWND) { return nullptr; }

}  // namespace platform
