#include "testing/message_box.h"
#include "windows_api.h"

namespace systemtest {
namespace {

constexpr char DialogClass[] = "#32770";
constexpr int MessageTextId = 0xFFFF;  // the static control of a message box's text

}  // namespace

std::string DismissMessageBox(const std::string& title) {
  const HWND box = FindWindowA(DialogClass, title.c_str());
  if (box == nullptr || GetWindowThreadProcessId(box, nullptr) != GetCurrentThreadId()) return std::string();
  char text[1024] = {};
  GetDlgItemTextA(box, MessageTextId, text, sizeof text);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  return text;
}

bool PressCtrlBreak() {
  if (GetConsoleWindow() == nullptr) AllocConsole();
  return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0) != 0;
}

}  // namespace systemtest
