// pelmotoc.dll itself: the page's bitmap is a real resource of the DLL, the
// very picture that the code draws, and the exports are there by their
// plain names.

#include <gtest/gtest.h>

#include <string>

#include "gateway/page_bitmap.h"
#include "platform/library.h"
#include "platform/window.h"

namespace {

TEST(ModuleResources, TheDllCarriesBitmap1AsTheCodeDrawsItAndExportsThePlainNames) {
  std::string error;
  platform::TLibrary module = platform::LoadLibrary(PELMO_MODULE_PATH, error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_NE(platform::GetProcAddress(module, "plugin_version"), nullptr);
  EXPECT_NE(platform::GetProcAddress(module, "plugin_main"), nullptr);
  EXPECT_EQ(platform::GetProcAddress(module, "_plugin_main"), nullptr);

  // Nothing is registered for the DLL in this program's platform: only the
  // DLL's own resource can load.
  const platform::HBITMAP bitmap = platform::LoadBitmapResource(module, gateway::PageBitmapResource);
  ASSERT_NE(bitmap, 0u);
  platform::TBitmapInfo info;
  ASSERT_TRUE(platform::GetBitmapInfo(bitmap, info));
  EXPECT_EQ(info.Width, gateway::PageBitmapSide);
  EXPECT_EQ(info.Height, gateway::PageBitmapSide);
  EXPECT_EQ(info.BitsPerPixel, gateway::PageBitmapBits);
  std::string pixels;
  ASSERT_TRUE(platform::GetBitmapPixels(bitmap, pixels));
  // gateway/module/page_bitmap.bmp is made from the same drawing; a change to
  // the drawing needs the file made again.
  EXPECT_TRUE(pixels == gateway::PageBitmapPixels());
  platform::DeleteBitmap(bitmap);
  platform::FreeLibrary(module);
}

}  // namespace
