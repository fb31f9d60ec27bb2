#pragma once
// The control behind a page window that the plugin handed over with "dialogAdd".

#include "platform/controls.h"
#include "platform/window.h"

namespace messenger {

platform::TWinControl* PageControl(platform::HWND window);

}  // namespace messenger
