#pragma once
// The control behind a page window that the plugin handed over with "dialogAdd".

#include "platform/controls.h"
#include "platform/window.h"

namespace messenger {

// nullptr when the window is no control's.
platform::TWinControl* PageControl(platform::HWND window);

}  // namespace messenger
