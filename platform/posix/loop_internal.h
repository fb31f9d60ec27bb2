#pragma once
// What the backend's parts need of the message loop: descriptors to watch,
// timers on the loop's clock, and the guard that hands an escaping exception
// to the error box. Private to the backend.

#include <cstdint>
#include <functional>

#include "loop_core.h"

namespace platform {

// Readiness of a watched descriptor, as the loop reports it.
constexpr unsigned ReadyRead = 1;
constexpr unsigned ReadyWrite = 2;
constexpr unsigned ReadyHangup = 4;
constexpr unsigned ReadyError = 8;

using TWatchHandler = std::function<void(unsigned ready)>;

// A descriptor without read or write interest is left out of poll entirely, so
// a hung-up socket that waits for its owner cannot make the loop spin.
int AddWatch(int fd, bool read, bool write, TWatchHandler handler);
void SetWatch(int id, bool read, bool write);
void RemoveWatch(int id);

}  // namespace platform
