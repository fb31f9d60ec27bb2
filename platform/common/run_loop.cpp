// Running the loop, on top of what each backend's loop does in one pass and
// how it waits.
#include "loop_core.h"
#include "platform/message_loop.h"

namespace platform {

void Run() {
  while (!QuitRequested()) {
    ProcessMessages();
    if (QuitRequested()) break;
    WaitForMessages(INFINITE);
  }
}

bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  const std::uint64_t start = LoopNow();
  for (;;) {
    if (done()) return true;
    ProcessMessages();
    if (done()) return true;
    const std::uint64_t elapsed = LoopNow() - start;
    if (elapsed >= timeoutMs) return false;
    WaitForMessages(static_cast<std::uint32_t>(timeoutMs - elapsed));
  }
}

}  // namespace platform
