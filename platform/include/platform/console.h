#pragma once
// What a host program needs of its process: standard input as lines through
// the loop, and a clean stop on SIGINT and SIGTERM.

#include <functional>
#include <string>

namespace platform {

// Text in the system's narrow form (the ANSI code page on Windows) to standard
// output or standard error, at once; on a Windows console as the characters
// they are, which the console's own code page would show otherwise.
void WriteStandardOutput(const std::string& text);
void WriteStandardError(const std::string& text);

// Kind of standard input: a terminal, a pipe or file, or none (closed, /dev/null).
enum class TInputKind { Terminal, Stream, None };
TInputKind StandardInputKind();

// Each complete line of standard input (without its line break) reaches onLine
// from the loop; onEnd runs once at end of input. Never blocks the loop.
void WatchStandardInput(std::function<void(const std::string& line)> onLine,
                        std::function<void()> onEnd);
void UnwatchStandardInput();

// One line of standard input, read at once (before the loop runs), its line
// break removed; on a terminal the typing is not echoed. False at end of input.
bool ReadSecretLine(std::string& line);

// SIGINT and SIGTERM make Run() return, through the loop (async-signal-safe);
// on Windows Ctrl+C, Ctrl+Break and the console's close.
void QuitOnSignals();
// What a console's own quit command does: ends Run the way those signals do,
// also while the thread is inside a modal box's loop (which then closes).
void QuitFromConsole();

}  // namespace platform
