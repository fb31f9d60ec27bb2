#pragma once
// The page's picture: a 48 x 48, 24-bit image drawn by code and registered as
// the module's bitmap resource "BITMAP1" before the page loads it.

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace gateway {

inline constexpr char PageBitmapResource[] = "BITMAP1";
inline constexpr std::int32_t PageBitmapSide = 48;
inline constexpr std::int32_t PageBitmapBits = 24;

// Rows top to bottom, three bytes per pixel in blue, green, red order.
std::string PageBitmapPixels();
void RegisterPageBitmap(platform::HMODULE module);

}  // namespace gateway
