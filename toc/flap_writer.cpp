// The one writer of bytes for the TOC server, and TOC commands in data frames.

#include <string>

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
  std::string data = command;
  data.push_back('\0');
  // A longer frame would carry a length field that says less than it holds.
  if (data.size() > FlapDataLimit) {
    if (Events != nullptr) Events->OnCommandTooLong(data.size());
    return;
  }
  SendToToc(BuildFlapFrame(FlapData, data, FlapSequence));
}

}  // namespace toc
