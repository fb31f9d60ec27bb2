// The one writer of bytes for the TOC server, and TOC commands in data frames.

#include <string>

#include "toc/command_text.h"
#include "toc/flap.h"
#include "toc/toc_connection.h"

namespace toc {

void TTocConnection::SendToToc(const std::string& bytes) {
  if (TocPaused) return;
  if (!Socket.Connected()) return;
  // The platform queues what the kernel does not take at once; a failed write
  // comes back as an error event.
  Socket.SendText(bytes);
}

void TTocConnection::SendTocCommand(const std::string& command) {
  const std::size_t size = command.size() + 1;  // with its closing NUL
  // The server closes the session on a command over its limit, which lies
  // inside what a frame's length field can tell; the builders keep within
  // it, and anything that still does not is not sent.
  static_assert(TocCommandLimit <= FlapDataLimit);
  if (size > TocCommandLimit) {
    if (Events != nullptr) Events->OnCommandTooLong(size);
    return;
  }
  SendToToc(BuildCommandFrame(command, FlapSequence));
}

}  // namespace toc
