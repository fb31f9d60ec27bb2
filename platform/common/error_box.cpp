#include "platform/error_box.h"

#include <utility>

#include "error_box_default.h"
#include "platform/console.h"

namespace platform {
namespace {

TErrorSink& Sink() {
  static TErrorSink* sink = new TErrorSink(ShowSystemErrorBox);
  return *sink;
}

}  // namespace

void WriteErrorToStandardError(const std::string& text) { WriteStandardError("Error: " + text + "\n"); }

void ShowErrorBox(const std::string& text) {
  const TErrorSink sink = Sink();  // the sink may replace itself
  try {
    sink(text);
  } catch (...) {
    // A box that fails to show must not take the loop down with it.
    WriteErrorToStandardError(text);
  }
}

TErrorSink SetErrorSink(TErrorSink sink) {
  if (!sink) sink = ShowSystemErrorBox;
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace platform
