// A TBitmap is a handle from the backend's bitmap functions.
#include "platform/controls.h"
#include "platform/window.h"

namespace platform {

TBitmap::~TBitmap() { DeleteBitmap(FHandle); }

bool TBitmap::LoadFromResourceName(HMODULE module, const char* name) {
  const HBITMAP loaded = LoadBitmapResource(module, name);
  if (loaded == 0) return false;
  DeleteBitmap(FHandle);
  FHandle = loaded;
  return true;
}

std::int32_t TBitmap::Width() const {
  TBitmapInfo info;
  return GetBitmapInfo(FHandle, info) ? info.Width : 0;
}

std::int32_t TBitmap::Height() const {
  TBitmapInfo info;
  return GetBitmapInfo(FHandle, info) ? info.Height : 0;
}

std::int32_t TBitmap::BitsPerPixel() const {
  TBitmapInfo info;
  return GetBitmapInfo(FHandle, info) ? info.BitsPerPixel : 0;
}

}  // namespace platform
