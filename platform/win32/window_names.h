#pragma once
// What a control tells of itself on its window, for a host in another module
// that sees only windows: its name and its font colour, as window properties.
// Private to the backend.

#include <cstdint>
#include <string>

#include "windows_api.h"

namespace platform {

void SetWindowName(::HWND window, const std::string& name);
std::string WindowName(::HWND window);
void ForgetWindowName(::HWND window);

void SetWindowColour(::HWND window, std::uint32_t colour);
bool WindowColour(::HWND window, std::uint32_t& colour);

}  // namespace platform
