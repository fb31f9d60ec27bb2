#include "platform/error_box.h"

#include <cstdio>
#include <utility>

#include "windows_api.h"

namespace platform {
namespace {

constexpr char BoxTitle[] = "Error";

void ToStandardError(const std::string& text) {
  std::fprintf(stderr, "Error: %s\n", text.c_str());
  std::fflush(stderr);
}

// As the toolkit shows it: a message box, modal to the thread, whose own
// message loop keeps the thread's sockets and timers going meanwhile.
void ToMessageBox(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), BoxTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

TErrorSink& Sink() {
  static TErrorSink* sink = new TErrorSink(ToMessageBox);
  return *sink;
}

}  // namespace

void ShowErrorBox(const std::string& text) {
  const TErrorSink sink = Sink();  // the sink may replace itself
  try {
    sink(text);
  } catch (...) {
    // A box that fails to show must not take the loop down with it.
    ToStandardError(text);
  }
}

TErrorSink SetErrorSink(TErrorSink sink) {
  if (!sink) sink = ToMessageBox;
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace platform
