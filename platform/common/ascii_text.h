#pragma once
// Names that Windows compares without regard to case (profile sections and
// keys, resource names): ASCII letters only, bytes above 127 as they are.
// Private to the backend.

#include <string_view>

namespace platform {

bool SameAsciiText(std::string_view a, std::string_view b);

}  // namespace platform
