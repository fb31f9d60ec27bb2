// The one writer of bytes for the TOC server, and TOC commands in data frames.

#include <string>

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "toc/flap.h"

namespace toc {

namespace {

constexpr char TooLongText[] = "Message too long for TOC (";
constexpr char TooLongEnd[] = " bytes), not sent.";

}  // namespace

void SendToToc(const std::string& bytes) {
  if (state::TocPaused) return;
  platform::TClientSocket* socket = gateway::TocSocket;
  if (socket == nullptr || !socket->Connected()) return;
  // The platform queues what the kernel does not take at once; a failed write
  // comes back as an error event.
  socket->SendText(bytes);
}

void SendTocCommand(const std::string& command) {
  std::string data = command;
  data.push_back('\0');
  // A longer frame would carry a length field that says less than it holds.
  if (data.size() > FlapDataLimit) {
    irc::GatewayNotice(TooLongText + std::to_string(data.size()) + TooLongEnd);
    return;
  }
  SendToToc(BuildFlapFrame(FlapData, data));
}

}  // namespace toc
