// The IRC client's connection: who may connect, and how its bytes become the
// lines that HandleClientLine gets.

#include "irc/client_connection.h"

#include <algorithm>
#include <memory>
#include <string>

#include "irc/command_handlers.h"
#include "irc/commands.h"
#include "irc/irc_output.h"
#include "platform/message_loop.h"

namespace irc {

namespace {

constexpr char LoopbackAddress[] = "127.0.0.1";
constexpr char UnauthorizedText[] = "NOTE: Unauthorized IRC server connection attempt from: ";
constexpr std::int32_t PacingStart = -2;
// Taken lines are cut off the front of ReceiveBuffer in bulk, not one by one,
// so that a read of many lines costs linear time.
constexpr std::size_t CompactThreshold = 64 * 1024;

std::weak_ptr<platform::TServerClientSocket> Client;
// ReceiveBuffer's first ReceiveTaken bytes are lines already taken out; up to
// ReceiveScanned it holds no LF, so no byte is searched twice.
std::size_t ReceiveTaken = 0;
std::size_t ReceiveScanned = 0;

bool IsClient(const platform::TServerClientSocket& socket) {
  const auto client = Client.lock();
  return client != nullptr && client.get() == &socket;
}

void ClearReceiveBuffer() {
  ReceiveBuffer.clear();
  ReceiveTaken = 0;
  ReceiveScanned = 0;
}

void CompactReceiveBuffer() {
  if (ReceiveTaken == 0) return;
  ReceiveBuffer.erase(0, ReceiveTaken);
  ReceiveScanned = ReceiveScanned > ReceiveTaken ? ReceiveScanned - ReceiveTaken : 0;
  ReceiveTaken = 0;
}

// Position of the first LF that waits, or npos; remembers how far it looked.
std::size_t NextLineEnd() {
  const std::size_t from = std::max(ReceiveTaken, ReceiveScanned);
  const std::size_t lf = ReceiveBuffer.find('\n', from);
  ReceiveScanned = lf == std::string::npos ? ReceiveBuffer.size() : lf;
  return lf;
}

// Takes the text through the first LF out of the buffer, every CR and LF removed.
bool TakeLine(std::string& line) {
  const std::size_t lf = NextLineEnd();
  if (lf == std::string::npos) return false;
  line.assign(ReceiveBuffer, ReceiveTaken, lf + 1 - ReceiveTaken);
  ReceiveTaken = lf + 1;
  ReceiveScanned = ReceiveTaken;
  if (ReceiveTaken >= CompactThreshold && ReceiveTaken * 2 >= ReceiveBuffer.size()) CompactReceiveBuffer();
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
             line.end());
  return true;
}

}  // namespace

std::shared_ptr<platform::TServerClientSocket> ConnectedClient() {
  auto client = Client.lock();
  if (client != nullptr && client->Connected()) return client;
  return nullptr;
}

bool ClientConnected() { return ConnectedClient() != nullptr; }

void CloseClient() {
  if (const auto client = ConnectedClient()) client->Close();
}

void IrcClientAccepted(platform::TServerClientSocket& client) {
  const std::string address = client.RemoteAddress();
  if (address != LoopbackAddress) {
    // The user hears of it; the refused peer is sent nothing.
    GatewayNotice(UnauthorizedText + address);
    client.Close();
    return;
  }
  if (ClientConnected()) {
    client.Close();
    return;
  }
  Client = client.weak_from_this();
  ClientNick.clear();
  // A line the last client left half-sent is not the start of this one's first.
  ClearReceiveBuffer();
  ForgetNegotiation();
}

void IrcClientRead(platform::TServerClientSocket& client) {
  const std::string bytes = client.ReceiveText();
  // Bytes of a refused connection are nobody's lines.
  if (!IsClient(client)) return;
  ReceiveBuffer += bytes;

  std::int32_t pacingCount = PacingStart;
  std::string line;
  // Each step looks at the buffer afresh: a read handled inside the dispatch
  // may already have taken the lines that were waiting.
  while (NextLineEnd() != std::string::npos) {
    platform::ProcessMessages();
    if (!TakeLine(line)) break;
    HandleClientLine(line, pacingCount);
  }
  CompactReceiveBuffer();
}

void IrcClientDisconnected(platform::TServerClientSocket& client) {
  // The TOC side and the gateway state stay as they are; lines go to playback.
  if (IsClient(client)) Client.reset();
}

void IrcClientError(platform::TServerClientSocket& client, int errorCode, bool& handled) {
  static_cast<void>(errorCode);
  handled = true;
  client.Close();
  if (IsClient(client)) Client.reset();
}

void ReleaseIrcState() {
  Client.reset();
  ClearReceiveBuffer();
  ReceiveBuffer.shrink_to_fit();
  ClientNick.clear();
  PlaybackBuffer.clear();
  PlaybackBuffer.shrink_to_fit();
  ForgetNegotiation();
}

}  // namespace irc
