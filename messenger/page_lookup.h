#pragma once
// The control behind a page window that the plugin handed over with "dialogAdd".

#include "platform/controls.h"
#include "platform/window.h"

namespace messenger {

// nullptr when the window is no control's, or when the platform cannot say.
platform::TWinControl* PageControl(platform::HWND window);
// Whether the platform offers the lookup from a window to its control.
bool PageLookupAvailable();

}  // namespace messenger
