#include "testing/console_program.h"

#include <vector>

#include "windows_api.h"

namespace systemtest {
namespace {

constexpr char DialogClass[] = "#32770";
constexpr int MessageTextId = 0xFFFF;
constexpr DWORD LookEveryMs = 50;
constexpr DWORD StartGraceMs = 10000;

// The test shares the console, so Ctrl+C and Ctrl+Break reach it as well.
BOOL WINAPI IgnoreControl(DWORD) { return TRUE; }

HANDLE OpenConsole(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

void PressKey(WORD key, wchar_t character, DWORD controlKeys) {
  const HANDLE input = OpenConsole("CONIN$");
  if (input == INVALID_HANDLE_VALUE) return;
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
    event.bKeyDown = i == 0;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = key;
    event.uChar.UnicodeChar = character;
    event.dwControlKeyState = controlKeys;
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
  CloseHandle(input);
}

std::string WindowText(HWND window, int item) {
  char text[2048] = {};
  GetDlgItemTextA(window, item, text, sizeof text);
  return text;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

HWND FindBox(DWORD processId, const std::string& title) {
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    char className[64] = {};
    char text[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, text, sizeof text);
    if (ProcessOf(window) == processId && IsWindowVisible(window) && title == text &&
        std::string(className) == DialogClass)
      return window;
  }
  return nullptr;
}

}  // namespace

TConsoleProgram::~TConsoleProgram() {
  if (FProcess != nullptr) {
    if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess, 1);
    CloseHandle(FProcess);
  }
  if (FAttached) FreeConsole();
}

bool TConsoleProgram::Start(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  FProcess = process.hProcess;
  FProcessId = process.dwProcessId;
  FreeConsole();
  // The console is there once the program runs in it.
  for (DWORD waited = 0; waited < StartGraceMs; waited += LookEveryMs) {
    if (AttachConsole(FProcessId)) {
      FAttached = true;
      SetConsoleCtrlHandler(IgnoreControl, TRUE);
      return true;
    }
    if (WaitForSingleObject(FProcess, LookEveryMs) != WAIT_TIMEOUT) return false;
  }
  return false;
}

void TConsoleProgram::Type(const std::string& line) {
  std::wstring wide(line.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  for (int i = 0; i < length; ++i) {
    // A letter that the keyboard has no key for comes as the character alone.
    const SHORT key = VkKeyScanW(wide[i]);
    const bool shifted = key != -1 && (key & 0x100) != 0;
    PressKey(key == -1 ? VK_PACKET : static_cast<WORD>(key & 0xFF), wide[i], shifted ? SHIFT_PRESSED : 0);
  }
  PressKey(VK_RETURN, L'\r', 0);
}

void TConsoleProgram::PressCtrlC() { PressKey('C', 3, LEFT_CTRL_PRESSED); }

void TConsoleProgram::PressCtrlBreak() { PressKey(VK_CANCEL, 3, LEFT_CTRL_PRESSED); }

std::string TConsoleProgram::Screen() const {
  const HANDLE output = OpenConsole("CONOUT$");
  if (output == INVALID_HANDLE_VALUE) return "";
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::string screen;
  if (GetConsoleScreenBufferInfo(output, &info)) {
    std::vector<wchar_t> row(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD read = 0;
      ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
      std::string text(read * 2 + 1, '\0');
      const int length = WideCharToMultiByte(CP_ACP, 0, row.data(), static_cast<int>(read), text.data(),
                                             static_cast<int>(text.size()), nullptr, nullptr);
      screen.append(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
    }
  }
  CloseHandle(output);
  return screen;
}

bool TConsoleProgram::WaitForScreen(const std::string& text, unsigned ms) const {
  for (unsigned waited = 0;; waited += LookEveryMs) {
    if (Screen().find(text) != std::string::npos) return true;
    if (waited >= ms) return false;
    Sleep(LookEveryMs);
  }
}

bool TConsoleProgram::WaitForExit(unsigned ms, unsigned long& exitCode) {
  if (FProcess == nullptr || WaitForSingleObject(FProcess, ms) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(FProcess, &code);
  exitCode = code;
  return true;
}

TMessageBoxSeen FindMessageBox(unsigned long processId, const std::string& title, unsigned ms) {
  TMessageBoxSeen seen;
  HWND box = nullptr;
  for (unsigned waited = 0; (box = FindBox(processId, title)) == nullptr && waited < ms; waited += LookEveryMs)
    Sleep(LookEveryMs);
  if (box == nullptr) return seen;
  seen.Found = true;
  seen.Text = WindowText(box, MessageTextId);
  seen.Topmost = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  const HWND owner = GetWindow(box, GW_OWNER);
  seen.OwnedByVisibleWindow = owner != nullptr && ProcessOf(owner) == processId && IsWindowVisible(owner);
  bool boxSeen = false;
  seen.InFront = true;
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == box) {
      boxSeen = true;
    } else if (ProcessOf(window) == processId && IsWindowVisible(window)) {
      if (boxSeen)
        ++seen.ProcessWindowsBelow;
      else
        seen.InFront = false;
    }
  }
  return seen;
}

bool DismissMessageBoxOf(unsigned long processId, const std::string& title) {
  const HWND box = FindBox(processId, title);
  return box != nullptr && PostMessageA(box, WM_COMMAND, IDOK, 0) != 0;
}

}  // namespace systemtest
