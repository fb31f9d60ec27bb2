#pragma once
// A preference page drawn as text for a terminal: each visible control with
// its kind, name and caption, text or state, ordered by position and indented
// by nesting.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace messenger {

std::vector<std::string> DrawPage(platform::TWinControl& page);

// The memo's lines (CR LF or LF), word-wrapped to columns when the memo wraps.
std::vector<std::string> MemoLines(const platform::TMemo& memo, std::size_t columns);

// The control of that Name on the page (ASCII case ignored), visible or not; nullptr when none.
platform::TControl* FindControlByName(platform::TWinControl& page, const std::string& name);

}  // namespace messenger
