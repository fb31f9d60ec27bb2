// The IRC client's connection: who may connect, and how its bytes become the
// lines that HandleClientLine gets.

#include <algorithm>
#include <memory>
#include <string>

#include "irc/irc_session.h"
#include "platform/message_loop.h"

namespace irc {

namespace {

constexpr char LoopbackAddress[] = "127.0.0.1";
constexpr char UnauthorizedText[] = "NOTE: Unauthorized IRC server connection attempt from: ";
constexpr std::int32_t PacingStart = -2;
// Taken lines are cut off the front of ReceiveBuffer in bulk, not one by one,
// so that a read of many lines costs linear time.
constexpr std::size_t CompactThreshold = 64 * 1024;

}  // namespace

TIrcSession::TIrcSession(platform::TServerSocket& server) : Server(server) {
  Server.OnClientRead = [this](platform::TServerClientSocket& client) { IrcClientRead(client); };
  Server.OnClientDisconnect = [this](platform::TServerClientSocket& client) { IrcClientDisconnected(client); };
  Server.OnAccept = [this](platform::TServerClientSocket& client) { IrcClientAccepted(client); };
  // An error on the client's connection counts as its disconnect, not as an error box.
  Server.OnClientError = [this](platform::TServerClientSocket& client, int errorCode, bool& handled) {
    IrcClientError(client, errorCode, handled);
  };
}

TIrcSession::~TIrcSession() {
  // The listener may outlive this object (its owner frees it later): no handler of ours may run then.
  Server.OnAccept = nullptr;
  Server.OnClientRead = nullptr;
  Server.OnClientDisconnect = nullptr;
  Server.OnClientError = nullptr;
}

bool TIrcSession::IsClient(const platform::TServerClientSocket& socket) const {
  const auto client = Client.lock();
  return client != nullptr && client.get() == &socket;
}

void TIrcSession::ClearReceiveBuffer() {
  ReceiveBuffer.clear();
  ReceiveTaken = 0;
  ReceiveScanned = 0;
}

void TIrcSession::CompactReceiveBuffer() {
  if (ReceiveTaken == 0) return;
  ReceiveBuffer.erase(0, ReceiveTaken);
  ReceiveScanned = ReceiveScanned > ReceiveTaken ? ReceiveScanned - ReceiveTaken : 0;
  ReceiveTaken = 0;
}

// Position of the first LF that waits, or npos; remembers how far it looked.
std::size_t TIrcSession::NextLineEnd() {
  const std::size_t from = std::max(ReceiveTaken, ReceiveScanned);
  const std::size_t lf = ReceiveBuffer.find('\n', from);
  ReceiveScanned = lf == std::string::npos ? ReceiveBuffer.size() : lf;
  return lf;
}

// Takes the text through the first LF out of the buffer, every CR and LF removed.
bool TIrcSession::TakeLine(std::string& line) {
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

std::shared_ptr<platform::TServerClientSocket> TIrcSession::ConnectedClient() const {
  auto client = Client.lock();
  if (client != nullptr && client->Connected()) return client;
  return nullptr;
}

bool TIrcSession::ClientConnected() const { return ConnectedClient() != nullptr; }

void TIrcSession::CloseClient() {
  if (const auto client = ConnectedClient()) client->Close();
}

void TIrcSession::IrcClientAccepted(platform::TServerClientSocket& client) {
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
  ChatChannels.clear();
  // A line the last client left half-sent is not the start of this one's first.
  ClearReceiveBuffer();
  Negotiated = false;
}

void TIrcSession::IrcClientRead(platform::TServerClientSocket& client) {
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

void TIrcSession::IrcClientDisconnected(platform::TServerClientSocket& client) {
  // The TOC side and the gateway state stay as they are; lines go to playback.
  if (IsClient(client)) Client.reset();
}

void TIrcSession::IrcClientError(platform::TServerClientSocket& client, int errorCode, bool& handled) {
  static_cast<void>(errorCode);
  handled = true;
  client.Close();
  if (IsClient(client)) Client.reset();
}

}  // namespace irc
