// A line of standard input that a console does not echo.

#include <iostream>
#include <string>

#include "platform/console.h"
#include "windows_api.h"

namespace platform {

bool ReadSecretLine(std::string& line) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  const bool console = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &saved) != 0;
  if (console) SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (console) {
    SetConsoleMode(input, saved);
    std::cerr << '\n';
  }
  if (read && !line.empty() && line.back() == '\r') line.pop_back();
  return read;
}

}  // namespace platform
