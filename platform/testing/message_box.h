#pragma once
// For tests only, on Windows: the error box is a real message box, modal to
// the thread; a test's timer, which ticks inside the box's own message loop,
// reads it and presses its button.

#include <string>

namespace systemtest {

// The text of this thread's message box with that title, which is then
// closed as if its OK button were pressed; empty when there is none.
std::string DismissMessageBox(const std::string& title);

// Ctrl+Break to this process's console (made when it has none), as the user
// presses it; false when the system refused.
bool PressCtrlBreak();

}  // namespace systemtest
