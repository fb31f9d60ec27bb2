#pragma once
// Where an error box goes when no sink was set: the backend's own box.

#include <string>

namespace platform {

// Defined by the backend.
void ShowSystemErrorBox(const std::string& text);
// The last resort, when a box fails to show.
void WriteErrorToStandardError(const std::string& text);

}  // namespace platform
