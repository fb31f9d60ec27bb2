#pragma once
// The UI toolkit's error message box. An exception that escapes a handler run
// by the loop ends that handler only and its text comes here.

#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

using TErrorSink = std::function<void(const std::string& text)>;

void ShowErrorBox(const std::string& text);
// The host decides where the box goes; by default standard error. Returns the old sink.
TErrorSink SetErrorSink(TErrorSink sink);

// Raised by the socket layer for errors that no handler took (ESocketError).
class ESocketError : public std::runtime_error {
 public:
  ESocketError(int code, const std::string& text) : std::runtime_error(text), Code(code) {}
  int Code;
};

}  // namespace platform
