#pragma once
// Loopback helpers for the socket tests: a port that refuses connections, a
// raw peer for what the components cannot do (a reset), and an event log.

#include <cstdint>
#include <string>
#include <vector>

#include "loop_fixture.h"
#include "platform/socket.h"
#include "testing/raw_socket.h"

namespace platform_test {

// A port bound but never listened on: a connect to it is refused, and no
// other test can take it meanwhile.
class TRefusingPort {
 public:
  TRefusingPort() {
    FSocket.Bind("127.0.0.1", 0);
    FPort = FSocket.LocalPort();
  }
  std::int32_t Port() const { return FPort; }

 private:
  systemtest::TRawSocket FSocket;
  std::int32_t FPort = 0;
};

// A peer the components cannot be: it connects to 127.0.0.1 from a chosen
// local address, with a small receive buffer, and reads only when told.
class TRawPeer {
 public:
  explicit TRawPeer(std::int32_t port, const char* from = nullptr, int receiveBuffer = 0) {
    if (receiveBuffer > 0) FSocket.SetReceiveBuffer(receiveBuffer);
    Connected = (!from || FSocket.Bind(from, 0)) && FSocket.StartConnect(port) && FSocket.WaitConnected(5000);
  }
  // Everything until the other end closes, or what came within timeoutMs.
  std::string ReadToEnd(int timeoutMs = 5000) {
    std::string bytes;
    while (FSocket.WaitReadable(timeoutMs) && FSocket.Receive(bytes)) {
    }
    return bytes;
  }
  // Closes with a reset instead of the orderly end.
  void Reset() { FSocket.Reset(); }
  bool Connected = false;

 private:
  systemtest::TRawSocket FSocket;
};

// Records a client socket's events as text, in order.
struct TClientLog {
  explicit TClientLog(platform::TClientSocket& socket) {
    socket.OnConnect = [this] { Events.push_back("connect"); };
    socket.OnRead = [this, &socket] {
      const std::string bytes = socket.ReceiveText();
      Data += bytes;
      Events.push_back("read");
    };
    socket.OnDisconnect = [this, &socket] {
      Events.push_back(socket.Active() ? "disconnect while active" : "disconnect");
    };
    socket.OnError = [this, &socket](int code, bool& handled) {
      Events.push_back("error " + std::to_string(code) + (socket.Active() ? " active" : " inactive"));
      handled = true;
    };
  }
  std::vector<std::string> Events;
  std::string Data;
};

// Listens on a free port and keeps what its connections send.
struct TTestServer {
  TTestServer() {
    Server.SetPort(0);
    Server.OnAccept = [this](platform::TServerClientSocket& client) {
      Accepted.push_back(client.shared_from_this());
    };
    Server.OnClientRead = [this](platform::TServerClientSocket& client) { Data += client.ReceiveText(); };
    Server.OnClientDisconnect = [this](platform::TServerClientSocket&) { ++Disconnects; };
    Server.Open();
  }
  std::int32_t Port() const { return Server.LocalPort(); }
  platform::TServerClientSocket& Last() { return *Accepted.back(); }

  platform::TServerSocket Server{nullptr};
  std::vector<std::shared_ptr<platform::TServerClientSocket>> Accepted;
  std::string Data;
  int Disconnects = 0;
};

inline std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace platform_test
