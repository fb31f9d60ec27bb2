#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/library.h"
#include "platform/window.h"

namespace {

// An address in a module other than this test's: the platform's own library
// here, a system library on Windows, where the platform is linked in.
const void* AnotherModule() {
#if defined(_WIN32)
  std::string error;
  return platform::GetProcAddress(platform::LoadLibrary("kernel32.dll", error), "GetTickCount");
#else
  return reinterpret_cast<const void*>(&platform::GetTickCount);
#endif
}

TEST(Window, PositionSizeAndTheFlagsOfSetWindowPos) {
  const platform::HWND window = platform::CreateWindowHandle(0);
  ASSERT_NE(window, 0u);
  const platform::TWindowRect none = platform::GetWindowRect(window);
  EXPECT_EQ(none.Left + none.Top + none.Width + none.Height, 0);
  EXPECT_FALSE(platform::IsWindowVisible(window));

  const struct {
    std::uint32_t Flags;
    platform::TWindowRect Expected;
  } cases[] = {
      {platform::SWP_NOZORDER, {10, 20, 300, 400}},
      {platform::SWP_NOSIZE | platform::SWP_NOZORDER, {1, 2, 300, 400}},
      {platform::SWP_NOMOVE, {1, 2, 50, 60}},
      {platform::SWP_NOMOVE | platform::SWP_NOSIZE, {1, 2, 50, 60}},
  };
  const std::int32_t moves[][4] = {{10, 20, 300, 400}, {1, 2, 7, 7}, {9, 9, 50, 60}, {0, 0, 0, 0}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(platform::SetWindowPos(window, 0, moves[i][0], moves[i][1], moves[i][2], moves[i][3], cases[i].Flags));
    const platform::TWindowRect rect = platform::GetWindowRect(window);
    EXPECT_EQ(rect.Left, cases[i].Expected.Left);
    EXPECT_EQ(rect.Top, cases[i].Expected.Top);
    EXPECT_EQ(rect.Width, cases[i].Expected.Width);
    EXPECT_EQ(rect.Height, cases[i].Expected.Height);
  }
  EXPECT_TRUE(platform::DestroyWindow(window));
  EXPECT_FALSE(platform::SetWindowPos(window, 0, 0, 0, 1, 1, 0));
}

TEST(Window, ShowWindowReportsTheOldStateAndVisibilityNeedsEveryParentShown) {
  const platform::HWND host = platform::CreateWindowHandle(0);
  const platform::HWND page = platform::CreateWindowHandle(host);
  EXPECT_FALSE(platform::ShowWindow(page, platform::SW_SHOW));
  EXPECT_TRUE(platform::ShowWindow(page, platform::SW_SHOW));
  EXPECT_FALSE(platform::IsWindowVisible(page));  // its host window is hidden
  platform::ShowWindow(host, platform::SW_SHOW);
  EXPECT_TRUE(platform::IsWindowVisible(page));
  EXPECT_TRUE(platform::ShowWindow(page, platform::SW_HIDE));
  EXPECT_FALSE(platform::IsWindowVisible(page));
  EXPECT_TRUE(platform::IsWindowVisible(platform::GetDesktopWindow()));
  platform::DestroyWindow(host);
}

TEST(Window, ParentsChildrenAndDestroyingATree) {
  const platform::HWND host = platform::CreateWindowHandle(0);
  const platform::HWND other = platform::CreateWindowHandle(0);
  const platform::HWND page = platform::CreateWindowHandle(host);
  const platform::HWND button = platform::CreateWindowHandle(page);
  EXPECT_EQ(platform::GetParent(page), host);
  EXPECT_EQ(platform::SetParent(page, other), host);
  EXPECT_EQ(platform::GetParent(page), other);
  // Never inside itself.
  EXPECT_EQ(platform::SetParent(other, button), 0u);
  EXPECT_EQ(platform::GetParent(other), 0u);
  EXPECT_EQ(platform::CreateWindowHandle(987654321u), 0u);

  EXPECT_TRUE(platform::DestroyWindow(other));
  EXPECT_FALSE(platform::IsWindow(page));
  EXPECT_FALSE(platform::IsWindow(button));
  EXPECT_TRUE(platform::IsWindow(host));
  EXPECT_FALSE(platform::DestroyWindow(other));
  EXPECT_FALSE(platform::DestroyWindow(platform::GetDesktopWindow()));
  platform::DestroyWindow(host);
}

struct TDialogLog {
  std::vector<std::uint32_t> Messages;
  std::intptr_t InitParam = 0;
};
TDialogLog* Log = nullptr;

std::intptr_t DialogProc(platform::HWND, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
  Log->Messages.push_back(message);
  if (message == platform::WM_INITDIALOG) Log->InitParam = lParam;
  return message == 0x0400 ? 77 : 0;
}

std::intptr_t SelfDestroyingProc(platform::HWND window, std::uint32_t, std::uintptr_t, std::intptr_t) {
  platform::DestroyWindow(window);
  return 0;
}

int ModuleAnchor = 0;
int OtherAnchorInTheSameModule = 0;

TEST(Dialog, TemplatesPerModuleMakeDialogsThatGetInitDialogAndMessages) {
  TDialogLog log;
  Log = &log;
  platform::RegisterDialogTemplate(&ModuleAnchor, "PREFPAGE", 320, 240);
  const platform::HWND host = platform::CreateWindowHandle(0);
  // Any address inside the module names it; the template name is not case-sensitive.
  const platform::HWND dialog =
      platform::CreateDialogParam(&OtherAnchorInTheSameModule, "PrefPage", host, DialogProc, 1234);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(platform::GetParent(dialog), host);
  EXPECT_EQ(platform::GetWindowRect(dialog).Width, 320);
  EXPECT_EQ(platform::GetWindowRect(dialog).Height, 240);
  EXPECT_FALSE(platform::IsWindowVisible(dialog));
  EXPECT_EQ(log.Messages, (std::vector<std::uint32_t>{platform::WM_INITDIALOG}));
  EXPECT_EQ(log.InitParam, 1234);
  EXPECT_EQ(platform::SendMessage(dialog, 0x0400, 0, 0), 77);
  EXPECT_EQ(platform::SendMessage(host, 0x0400, 0, 0), 0);

  // Another module has no such template; a missing name gives no window.
  ASSERT_NE(AnotherModule(), nullptr);
  EXPECT_EQ(platform::CreateDialogParam(AnotherModule(), "PREFPAGE", host, DialogProc, 0), 0u);
  EXPECT_EQ(platform::CreateDialogParam(&ModuleAnchor, "NOPAGE", host, DialogProc, 0), 0u);
  EXPECT_EQ(platform::CreateDialogParam(&ModuleAnchor, nullptr, host, DialogProc, 0), 0u);
  EXPECT_EQ(platform::CreateDialogParam(&ModuleAnchor, "PREFPAGE", host, SelfDestroyingProc, 0), 0u);
  platform::DestroyWindow(host);
  EXPECT_FALSE(platform::IsWindow(dialog));
  Log = nullptr;
}

TEST(Bitmap, AResourceLoadsByNameInItsOwnModuleOnly) {
  platform::RegisterBitmapResource(&ModuleAnchor, "BITMAP1", {48, 48, 24}, std::string(48 * 48 * 3, '\x7f'));
  platform::TBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadFromResourceName(&ModuleAnchor, "BITMAP2"));
  EXPECT_EQ(bitmap.Handle(), 0u);
  EXPECT_FALSE(bitmap.LoadFromResourceName(AnotherModule(), "BITMAP1"));
  ASSERT_TRUE(bitmap.LoadFromResourceName(&OtherAnchorInTheSameModule, "bitmap1"));
  EXPECT_EQ(bitmap.Width(), 48);
  EXPECT_EQ(bitmap.Height(), 48);
  EXPECT_EQ(bitmap.BitsPerPixel(), 24);
  std::string pixels;
  ASSERT_TRUE(platform::GetBitmapPixels(bitmap.Handle(), pixels));
  EXPECT_EQ(pixels.size(), 48u * 48u * 3u);
  const platform::HBITMAP handle = bitmap.Handle();
  platform::DeleteBitmap(handle);
  platform::TBitmapInfo info;
  EXPECT_FALSE(platform::GetBitmapInfo(handle, info));
}

}  // namespace
