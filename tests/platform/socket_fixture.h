#pragma once
// Loopback helpers for the socket tests: a port that refuses connections, a
// raw peer for what the components cannot do (a reset), and an event log.

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

// TRawPeer below is written on the POSIX socket calls.
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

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

#if !defined(_WIN32)
// A blocking peer the components cannot be: it connects to 127.0.0.1 from a
// chosen local address, with a small receive buffer, and reads only when told.
class TRawPeer {
 public:
  explicit TRawPeer(std::int32_t port, const char* from = nullptr, int receiveBuffer = 0) {
    FFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (from) {
      inet_pton(AF_INET, from, &address.sin_addr);
      bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    Connected = connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TRawPeer() {
    if (FFd >= 0) close(FFd);
  }
  // Everything until the other end closes, or what came within timeoutMs.
  std::string ReadToEnd(int timeoutMs = 5000) {
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t count = recv(FFd, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  // Closes with a reset instead of the orderly end.
  void Reset() {
    linger option{1, 0};
    setsockopt(FFd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    close(FFd);
    FFd = -1;
  }
  bool Connected = false;

 private:
  int FFd = -1;
};

#endif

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
