#include "error_box_default.h"

namespace platform {

// No desktop to show a box on: the error goes where a console program's would.
void ShowSystemErrorBox(const std::string& text) { WriteErrorToStandardError(text); }

}  // namespace platform
