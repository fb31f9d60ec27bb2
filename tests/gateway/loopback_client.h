#pragma once
// A plain TCP client in the loop, for the gateway's own tests of the listener.

#include <cstdint>
#include <string>

#include "platform/message_loop.h"
#include "platform/socket.h"

namespace gateway_test {

class TLoopbackClient {
 public:
  TLoopbackClient() {
    FSocket.OnConnect = [this] { FConnected = true; };
    FSocket.OnRead = [this] { FReceived += FSocket.ReceiveText(); };
    FSocket.OnDisconnect = [this] { FDisconnected = true; };
    FSocket.OnError = [this](int code, bool& handled) {
      FError = code;
      handled = true;
    };
  }

  // True once connected to 127.0.0.1:port; may be tried again after a refusal.
  bool Connect(std::int32_t port, std::uint32_t timeoutMs = 5000) {
    FConnected = false;
    FDisconnected = false;
    FError = 0;
    FSocket.SetHost("127.0.0.1");
    FSocket.SetPort(port);
    FSocket.Open();
    return platform::RunUntil([this] { return FConnected || FError != 0 || !FSocket.Active(); }, timeoutMs) &&
           FConnected;
  }
  // True once the other end has closed the connection.
  bool WaitForClose(std::uint32_t timeoutMs = 5000) {
    return platform::RunUntil([this] { return FDisconnected || FError != 0; }, timeoutMs);
  }
  void Send(const std::string& bytes) { FSocket.SendText(bytes); }

  bool Open() const { return FSocket.Active() && !FDisconnected; }
  const std::string& Received() const { return FReceived; }

 private:
  platform::TClientSocket FSocket{nullptr};
  bool FConnected = false;
  bool FDisconnected = false;
  int FError = 0;
  std::string FReceived;
};

}  // namespace gateway_test
