#pragma once
// A preference page drawn as text for a terminal: each visible control with
// its kind, name and caption, text or state, ordered by position and indented
// by nesting.

#include <string>
#include <vector>

#include "platform/controls.h"

namespace messenger {

std::vector<std::string> DrawPage(platform::TWinControl& page);

// The control of that Name on the page (ASCII case ignored), visible or not; nullptr when none.
platform::TControl* FindControlByName(platform::TWinControl& page, const std::string& name);

}  // namespace messenger
