#pragma once
// Window handles and the few window functions that the plugin calls directly.
// Handles are plain integers; 0 is no window.

#include <cstdint>
#include <string>

namespace platform {

using HWND = std::uintptr_t;
using HBITMAP = std::uintptr_t;
// A module (the host program or a plugin module), named by any address inside it.
using HMODULE = const void*;

constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::int32_t SW_HIDE = 0;
constexpr std::int32_t SW_SHOW = 5;
constexpr std::uint32_t WM_INITDIALOG = 0x0110;

struct TWindowRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

HWND GetDesktopWindow();
// A new window, hidden, at 0,0 with size 0 x 0, child of parent (0: top level).
HWND CreateWindowHandle(HWND parent);
bool IsWindow(HWND window);
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND parent);  // returns the old parent
bool SetWindowPos(HWND window, HWND insertAfter, std::int32_t x, std::int32_t y, std::int32_t cx,
                  std::int32_t cy, std::uint32_t flags);
bool ShowWindow(HWND window, std::int32_t command);  // returns whether it was visible
// As Windows has it: shown, and every window it lies in shown too.
bool IsWindowVisible(HWND window);
// Position inside the parent window, and size; all zero for no window.
TWindowRect GetWindowRect(HWND window);
bool DestroyWindow(HWND window);  // its child windows go with it

// Dialog templates, registered by name for a module, and modeless dialogs made
// from them with a dialog procedure (result 0 = not handled).
using DLGPROC = std::intptr_t (*)(HWND window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);
void RegisterDialogTemplate(HMODULE module, const std::string& name, std::int32_t width,
                            std::int32_t height);
// 0 when the module has no template of that name. Sends WM_INITDIALOG with param.
HWND CreateDialogParam(HMODULE module, const char* templateName, HWND parent, DLGPROC dialogProc,
                       std::intptr_t param);
// Calls the window's dialog procedure; 0 for a window without one.
std::intptr_t SendMessage(HWND window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);

// Bitmap resources, registered by name for a module and loaded by name. Names
// of templates and bitmaps compare without regard to ASCII case.
struct TBitmapInfo {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitsPerPixel = 0;
};
void RegisterBitmapResource(HMODULE module, const std::string& name, const TBitmapInfo& info,
                            const std::string& pixels);
HBITMAP LoadBitmapResource(HMODULE module, const char* name);  // 0 when missing
bool GetBitmapInfo(HBITMAP bitmap, TBitmapInfo& info);
bool GetBitmapPixels(HBITMAP bitmap, std::string& pixels);  // as registered
void DeleteBitmap(HBITMAP bitmap);

}  // namespace platform
