#pragma once
// Names from the host (events, page names, alert sources) are compared exactly,
// case included; an absent name matches nothing.

#include <cstring>

namespace host {

inline bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

}  // namespace host
