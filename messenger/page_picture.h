#pragma once
// A preference page drawn for a terminal as a picture: every visible control
// where it stands, group boxes and memos framed, labels beside their edits.

#include <string>
#include <vector>

#include "platform/controls.h"

namespace messenger {

// The page's rows, top to bottom.
std::vector<std::string> DrawPagePicture(platform::TWinControl& page);

// The visible controls that the console's type and click commands reach:
// edits first, then what reacts to a click.
std::string PageControlNames(platform::TWinControl& page);

}  // namespace messenger
