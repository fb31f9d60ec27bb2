#include <map>
#include <memory>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"
#include "ascii_text.h"
#include "window_internal.h"

namespace platform {
namespace {

constexpr HBITMAP FirstBitmap = 0x20000;

struct TBitmapData {
  TBitmapInfo Info;
  std::string Pixels;
};

struct TBitmapResource {
  const void* Module = nullptr;
  std::string Name;
  std::shared_ptr<const TBitmapData> Data;
};

struct TBitmaps {
  std::vector<TBitmapResource> Resources;
  std::map<HBITMAP, std::shared_ptr<const TBitmapData>> Loaded;
  HBITMAP Next = FirstBitmap;
};

TBitmaps& Bitmaps() {
  static auto* bitmaps = new TBitmaps;
  return *bitmaps;
}

}  // namespace

void RegisterBitmapResource(HMODULE module, const std::string& name, const TBitmapInfo& info,
                            const std::string& pixels) {
  const void* base = ModuleBase(module);
  auto data = std::make_shared<const TBitmapData>(TBitmapData{info, pixels});
  for (TBitmapResource& resource : Bitmaps().Resources)
    if (resource.Module == base && SameAsciiText(resource.Name, name)) {
      resource.Data = data;
      return;
    }
  Bitmaps().Resources.push_back(TBitmapResource{base, name, data});
}

HBITMAP LoadBitmapResource(HMODULE module, const char* name) {
  if (!name) return 0;
  const void* base = ModuleBase(module);
  for (const TBitmapResource& resource : Bitmaps().Resources)
    if (resource.Module == base && SameAsciiText(resource.Name, name)) {
      const HBITMAP bitmap = Bitmaps().Next++;
      Bitmaps().Loaded[bitmap] = resource.Data;
      return bitmap;
    }
  return 0;
}

bool GetBitmapInfo(HBITMAP bitmap, TBitmapInfo& info) {
  auto it = Bitmaps().Loaded.find(bitmap);
  if (it == Bitmaps().Loaded.end()) return false;
  info = it->second->Info;
  return true;
}

bool GetBitmapPixels(HBITMAP bitmap, std::string& pixels) {
  auto it = Bitmaps().Loaded.find(bitmap);
  if (it == Bitmaps().Loaded.end()) return false;
  pixels = it->second->Pixels;
  return true;
}

void DeleteBitmap(HBITMAP bitmap) { Bitmaps().Loaded.erase(bitmap); }

}  // namespace platform
