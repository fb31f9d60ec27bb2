#pragma once
// Calls from the host end here: an error that escapes the plugin's handler goes
// to the error box and the host gets 0, as for any handler run by the loop.

#include <exception>

#include "platform/error_box.h"

namespace host {

template <typename TResult, typename TCall>
TResult GuardedCall(TCall&& call) {
  try {
    return call();
  } catch (const std::exception& error) {
    platform::ShowErrorBox(error.what());
  } catch (...) {
    platform::ShowErrorBox("Unknown error");
  }
  return TResult{};
}

}  // namespace host
