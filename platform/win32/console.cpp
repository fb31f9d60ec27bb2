// Standard input through the loop, and a clean stop on Ctrl+C, Ctrl+Break and
// the console's close. Windows gives an anonymous pipe no readiness message,
// so a loop timer looks at standard input every ReadPollMs; nothing blocks.

#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "input_lines.h"
#include "loop_internal.h"
#include "platform/message_loop.h"
#include "system_text.h"

namespace platform {
namespace {

constexpr std::uint32_t ReadPollMs = 20;
constexpr DWORD ReadChunk = 4096;
// Records looked at for a line's Enter: more than a line of ReadChunk keys takes.
constexpr DWORD MaxPeekedRecords = 4 * ReadChunk;
// How long the console's close waits for the loop to end the program cleanly.
constexpr DWORD CloseGraceMs = 5000;

struct TInputWatch : TInputLines {
  int Timer = 0;
  HANDLE Input = nullptr;
  DWORD Type = FILE_TYPE_UNKNOWN;
};

std::shared_ptr<TInputWatch>& CurrentInput() {
  static auto* current = new std::shared_ptr<TInputWatch>;
  return *current;
}

HANDLE InputHandle() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  return input == INVALID_HANDLE_VALUE ? nullptr : input;
}

bool IsConsole(HANDLE input) {
  DWORD mode = 0;
  return input != nullptr && GetConsoleMode(input, &mode) != 0;
}

void DeliverLines(const std::shared_ptr<TInputWatch>& input) {
  input->Deliver([&] { return CurrentInput() == input; });
}

void EndInput(const std::shared_ptr<TInputWatch>& input) {
  if (CurrentInput() != input) return;
  RemoveLoopTimer(input->Timer);
  CurrentInput().reset();
  input->Finish();
}

// How many bytes can be read now without blocking; false at the end of input.
bool Available(const TInputWatch& input, DWORD& count) {
  count = 0;
  if (input.Type == FILE_TYPE_PIPE) {
    if (!PeekNamedPipe(input.Input, nullptr, 0, nullptr, &count, nullptr)) return false;
    return true;
  }
  if (input.Type == FILE_TYPE_CHAR) {
    // A console line is ready once its Enter key is in the buffer, behind
    // every key of the line (a press and a release each, and the Shift keys).
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input.Input, &pending)) return false;
    std::vector<INPUT_RECORD> records(std::min<DWORD>(pending, MaxPeekedRecords));
    DWORD read = 0;
    if (!records.empty() && !PeekConsoleInputW(input.Input, records.data(), static_cast<DWORD>(records.size()), &read))
      return false;
    for (DWORD i = 0; i < read; ++i)
      if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown &&
          records[i].Event.KeyEvent.uChar.UnicodeChar == L'\r')
        count = ReadChunk;
    return true;
  }
  count = ReadChunk;  // a file never blocks
  return true;
}

void ReadInput(const std::shared_ptr<TInputWatch>& input) {
  DWORD count = 0;
  if (!Available(*input, count)) {
    EndInput(input);
    return;
  }
  if (count == 0) return;
  if (input->Type == FILE_TYPE_CHAR) {
    // A console's bytes would be in its own (OEM) code page: its characters,
    // in the ANSI one of everything else (a stand-in for what that lacks).
    wchar_t typed[ReadChunk];
    DWORD read = 0;
    if (!ReadConsoleW(input->Input, typed, ReadChunk, &read, nullptr) || read == 0) {
      EndInput(input);
      return;
    }
    std::string text;
    SystemTextFromWide(std::wstring(typed, read), text);
    input->Pending += text;
    DeliverLines(input);
    return;
  }
  char buffer[ReadChunk];
  DWORD read = 0;
  if (!ReadFile(input->Input, buffer, count < ReadChunk ? count : ReadChunk, &read, nullptr) || read == 0) {
    EndInput(input);
    return;
  }
  input->Pending.append(buffer, read);
  DeliverLines(input);
}

// Written once by the loop's thread, read by the control handler's; the
// process ends when the program returns from main, which ends the wait.
HANDLE volatile StoppedEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
  PostQuitFromAnyThread();
  // Windows ends the process when this returns from a close: give the loop
  // the time to stop the plugin first.
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
    if (StoppedEvent != nullptr) WaitForSingleObject(StoppedEvent, CloseGraceMs);
  return TRUE;
}

void WriteStandard(FILE* stream, DWORD which, const std::string& text) {
  std::fflush(stream);
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
    const std::wstring wide = WideFromSystemText(text);
    DWORD written = 0;
    if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0) return;
  }
  // A file or pipe gets the bytes, in the code page of everything else the program writes.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

TInputKind StandardInputKind() {
  const HANDLE input = InputHandle();
  if (input == nullptr) return TInputKind::None;
  switch (GetFileType(input)) {
    case FILE_TYPE_CHAR:
      // The NUL device is a character device too, but no console.
      return IsConsole(input) ? TInputKind::Terminal : TInputKind::None;
    case FILE_TYPE_PIPE:
    case FILE_TYPE_DISK:
      return TInputKind::Stream;
    default:
      return TInputKind::None;
  }
}

void WatchStandardInput(std::function<void(const std::string& line)> onLine, std::function<void()> onEnd) {
  UnwatchStandardInput();
  auto input = std::make_shared<TInputWatch>();
  input->OnLine = std::move(onLine);
  input->OnEnd = std::move(onEnd);
  input->Input = InputHandle();
  CurrentInput() = input;
  const TInputKind kind = StandardInputKind();
  if (kind == TInputKind::None) {
    // No standard input at all: its end is all there is to report.
    PostCall([input] { EndInput(input); });
    return;
  }
  input->Type = kind == TInputKind::Terminal ? FILE_TYPE_CHAR : GetFileType(input->Input);
  std::weak_ptr<TInputWatch> weak = input;
  input->Timer = AddLoopTimer([weak] {
    if (auto input = weak.lock()) ReadInput(input);
  });
  ArmLoopTimer(input->Timer, ReadPollMs);
}

void UnwatchStandardInput() {
  auto& current = CurrentInput();
  if (!current) return;
  RemoveLoopTimer(current->Timer);
  current.reset();
}

void QuitOnSignals() {
  if (StoppedEvent != nullptr) return;
  LoopWindow();
  StoppedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void QuitFromConsole() {
  LoopWindow();
  PostQuitFromAnyThread();
}

void WriteStandardOutput(const std::string& text) { WriteStandard(stdout, STD_OUTPUT_HANDLE, text); }

void WriteStandardError(const std::string& text) { WriteStandard(stderr, STD_ERROR_HANDLE, text); }

}  // namespace platform
