// WaitWithMessages: a wait that keeps the thread's messages flowing.

#include <cstdint>

#include "platform/clock.h"
#include "platform/message_loop.h"

namespace platform {

void WaitWithMessages(std::uint32_t ms) {
  const std::uint32_t start = GetTickCount();
  // Unsigned subtraction: the counter's wrap-around does no harm.
  const auto elapsed = [start] { return GetTickCount() - start; };
  while (elapsed() <= ms) {
    ProcessMessages();
    const std::uint32_t now = elapsed();
    if (now > ms) break;
    // Sleep in the loop's poll until the next message or the moment the wait is over.
    const std::uint64_t remaining = static_cast<std::uint64_t>(ms) + 1 - now;
    WaitForMessages(remaining > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(remaining));
  }
}

}  // namespace platform
