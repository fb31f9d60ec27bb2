#include "platform/error_box.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

void ToStandardError(const std::string& text) {
  std::fprintf(stderr, "Error: %s\n", text.c_str());
  std::fflush(stderr);
}

TErrorSink& Sink() {
  static TErrorSink* sink = new TErrorSink(ToStandardError);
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
  if (!sink) sink = ToStandardError;
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace platform
