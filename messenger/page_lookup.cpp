#include "messenger/page_lookup.h"

namespace messenger {

// The platform's window registry is shared by the host and the module.
platform::TWinControl* PageControl(platform::HWND window) { return platform::FindControl(window); }

}  // namespace messenger
