#include "messenger/page_lookup.h"

// The platform keeps a registry from windows to controls, shared by the host
// and the module; FindControl (the VCL's name) is its public face. Referenced
// weakly, so that the host runs (without drawing pages) on a platform library
// that does not offer it.
namespace platform {
TWinControl* FindControl(HWND window) __attribute__((weak));
}  // namespace platform

namespace messenger {

bool PageLookupAvailable() { return &platform::FindControl != nullptr; }

platform::TWinControl* PageControl(platform::HWND window) {
  return PageLookupAvailable() ? platform::FindControl(window) : nullptr;
}

}  // namespace messenger
