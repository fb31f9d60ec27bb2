#include "gateway/page_bitmap.h"

namespace gateway {

namespace {

struct TColour {
  std::uint8_t Blue, Green, Red;
};

constexpr TColour Paper = {0xFF, 0xFF, 0xFF};
constexpr TColour Ring = {0xB0, 0x50, 0x10};
constexpr TColour Face = {0x30, 0xC8, 0xF8};
constexpr TColour Letter = {0x20, 0x20, 0x20};

// A ring with a filled face and a bold "P" in the middle.
TColour PixelAt(std::int32_t x, std::int32_t y) {
  const std::int32_t dx = 2 * x + 1 - PageBitmapSide;
  const std::int32_t dy = 2 * y + 1 - PageBitmapSide;
  const std::int32_t distance = dx * dx + dy * dy;  // in half pixels, squared
  const bool stem = x >= 17 && x <= 21 && y >= 12 && y <= 35;
  const bool bowl = x >= 17 && x <= 31 && y >= 12 && y <= 25 && !(x >= 22 && x <= 26 && y >= 16 && y <= 21);
  if (distance <= 38 * 38 && (stem || bowl)) return Letter;
  if (distance <= 40 * 40) return Face;
  if (distance <= 46 * 46) return Ring;
  return Paper;
}

}  // namespace

std::string PageBitmapPixels() {
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(PageBitmapSide * PageBitmapSide * 3));
  for (std::int32_t y = 0; y < PageBitmapSide; ++y) {
    for (std::int32_t x = 0; x < PageBitmapSide; ++x) {
      const TColour colour = PixelAt(x, y);
      pixels += static_cast<char>(colour.Blue);
      pixels += static_cast<char>(colour.Green);
      pixels += static_cast<char>(colour.Red);
    }
  }
  return pixels;
}

void RegisterPageBitmap(platform::HMODULE module) {
  platform::TBitmapInfo info;
  info.Width = PageBitmapSide;
  info.Height = PageBitmapSide;
  info.BitsPerPixel = PageBitmapBits;
  platform::RegisterBitmapResource(module, PageBitmapResource, info, PageBitmapPixels());
}

}  // namespace gateway
