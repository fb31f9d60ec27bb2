#pragma once
// For tests only, on Windows: a program in a console of its own, as a user
// starts it from a shortcut. The test shares that console to type into it,
// press Ctrl+C or Ctrl+Break there and read what it shows, and looks at the
// program's message boxes among the desktop's windows.

#include <string>

namespace systemtest {

class TConsoleProgram {
 public:
  TConsoleProgram() = default;
  ~TConsoleProgram();  // ends the program if it still runs, and leaves its console
  TConsoleProgram(const TConsoleProgram&) = delete;
  TConsoleProgram& operator=(const TConsoleProgram&) = delete;

  // False when the program or its console could not be made.
  bool Start(const std::string& commandLine);
  // The keys of a line (in the ANSI code page), then Enter, as typed at the console.
  void Type(const std::string& line);
  void PressCtrlC();
  void PressCtrlBreak();

  // What the console shows, each character in the ANSI code page, its rows
  // one after the other (a long line goes on in the next row).
  std::string Screen() const;
  // True once the screen holds text, within ms (looked at every 50 ms).
  bool WaitForScreen(const std::string& text, unsigned ms) const;
  // True when the program ended within ms, with its exit code.
  bool WaitForExit(unsigned ms, unsigned long& exitCode);
  unsigned long ProcessId() const { return FProcessId; }

 private:
  void* FProcess = nullptr;
  unsigned long FProcessId = 0;
  bool FAttached = false;
};

// A message box of a process, as the desktop has it.
struct TMessageBoxSeen {
  bool Found = false;
  std::string Text;
  bool Topmost = false;
  bool OwnedByVisibleWindow = false;  // by a visible window of the same process
  bool InFront = false;  // above every other visible window of the process
  int ProcessWindowsBelow = 0;  // visible windows of the process that it stands in front of
};
// Waits up to ms for a visible box with that title.
TMessageBoxSeen FindMessageBox(unsigned long processId, const std::string& title, unsigned ms);
// Presses OK in that box; false when there is none.
bool DismissMessageBoxOf(unsigned long processId, const std::string& title);

}  // namespace systemtest
