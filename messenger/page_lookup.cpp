#include "messenger/page_lookup.h"

namespace messenger {

// Not yet: the platform offers no lookup from a window to its control.
platform::TWinControl* PageControl(platform::HWND) { return nullptr; }

}  // namespace messenger
