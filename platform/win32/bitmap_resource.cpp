// Bitmaps as GDI bitmaps: the module's own bitmap resources, or pixels
// registered for it at run time, made into a DIB section.

#include <vector>

#include "ascii_text.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "window_internal.h"
#include "windows_api.h"

namespace platform {
namespace {

struct TBitmapResource {
  const void* Module = nullptr;
  std::string Name;
  TBitmapInfo Info;
  std::string Pixels;
};

std::vector<TBitmapResource>& Resources() {
  static auto* resources = new std::vector<TBitmapResource>;
  return *resources;
}

std::size_t RowBytes(std::int32_t width, std::int32_t bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
}

std::size_t Stride(std::int32_t width, std::int32_t bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

BITMAPINFO TopDownInfo(std::int32_t width, std::int32_t height, std::int32_t bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP FromPixels(const TBitmapResource& resource) {
  const TBitmapInfo& size = resource.Info;
  if (size.Width <= 0 || size.Height <= 0 || (size.BitsPerPixel != 24 && size.BitsPerPixel != 32)) return 0;
  BITMAPINFO info = TopDownInfo(size.Width, size.Height, size.BitsPerPixel);
  void* bits = nullptr;
  ::HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return 0;
  const std::size_t row = RowBytes(size.Width, size.BitsPerPixel);
  const std::size_t stride = Stride(size.Width, size.BitsPerPixel);
  auto* target = static_cast<char*>(bits);
  for (std::int32_t y = 0; y < size.Height; ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * row;
    if (from >= resource.Pixels.size()) break;
    resource.Pixels.copy(target + static_cast<std::size_t>(y) * stride, row, from);
  }
  return reinterpret_cast<HBITMAP>(bitmap);
}

}  // namespace

void RegisterBitmapResource(HMODULE module, const std::string& name, const TBitmapInfo& info,
                            const std::string& pixels) {
  const void* base = ModuleBase(module);
  for (TBitmapResource& resource : Resources())
    if (resource.Module == base && SameAsciiText(resource.Name, name)) {
      resource.Info = info;
      resource.Pixels = pixels;
      return;
    }
  Resources().push_back(TBitmapResource{base, name, info, pixels});
}

HBITMAP LoadBitmapResource(HMODULE module, const char* name) {
  if (!name) return 0;
  const HINSTANCE instance = NativeModule(module);
  // The module's own resource first, then what was registered for it.
  if (FindResourceA(instance, name, reinterpret_cast<LPCSTR>(RT_BITMAP)) != nullptr)
    return reinterpret_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  const void* base = ModuleBase(module);
  for (const TBitmapResource& resource : Resources())
    if (resource.Module == base && SameAsciiText(resource.Name, name)) return FromPixels(resource);
  return 0;
}

bool GetBitmapInfo(HBITMAP bitmap, TBitmapInfo& info) {
  BITMAP object{};
  if (bitmap == 0 || GetObjectA(reinterpret_cast<HGDIOBJ>(bitmap), sizeof object, &object) != sizeof object)
    return false;
  info = TBitmapInfo{object.bmWidth, object.bmHeight, object.bmBitsPixel};
  return true;
}

bool GetBitmapPixels(HBITMAP bitmap, std::string& pixels) {
  TBitmapInfo size;
  if (!GetBitmapInfo(bitmap, size) || size.Width <= 0 || size.Height <= 0) return false;
  const std::int32_t bits = size.BitsPerPixel == 32 ? 32 : 24;
  BITMAPINFO info = TopDownInfo(size.Width, size.Height, bits);
  const std::size_t stride = Stride(size.Width, bits);
  std::vector<char> buffer(stride * static_cast<std::size_t>(size.Height));
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, reinterpret_cast<::HBITMAP>(bitmap), 0, static_cast<UINT>(size.Height),
                             buffer.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != size.Height) return false;
  const std::size_t row = RowBytes(size.Width, bits);
  pixels.clear();
  pixels.reserve(row * static_cast<std::size_t>(size.Height));
  for (std::int32_t y = 0; y < size.Height; ++y) pixels.append(buffer.data() + static_cast<std::size_t>(y) * stride, row);
  return true;
}

void DeleteBitmap(HBITMAP bitmap) {
  if (bitmap != 0) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
}

}  // namespace platform
