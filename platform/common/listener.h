#pragma once
// The listening side of a TServerSocket. The backend owns the listening
// socket and its watch; the connections, their events and the rest after a
// failed accept are shared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace platform {

class TSocketStream;
class TStreamSink;

class TListener : public std::enable_shared_from_this<TListener> {
 public:
  TListener();
  ~TListener();

  void Listen(std::int32_t port, const std::string& bindAddress);
  void AcceptPending();
  void Remove(const TServerClientSocket* client);
  void StopAccepting();
  void StopListening();
  bool Listening() const;
  std::int32_t Port() const { return FPort; }

  TServerSocket* Server = nullptr;  // null once the component is gone
  std::vector<std::shared_ptr<TServerClientSocket>> Clients;

 private:
  struct TEndpoint;  // the backend's listening socket

  // A sink for a connection just accepted, and the connection made of its
  // stream, told to the server's accept handler.
  std::shared_ptr<TStreamSink> NewClientSink();
  void Admit(const std::shared_ptr<TStreamSink>& sink, std::shared_ptr<TSocketStream> stream);
  void PauseAccepting();
  void ResumeAccepting();

  std::unique_ptr<TEndpoint> FEndpoint;
  int FWatch = 0;
  int FPauseTimer = 0;
  std::int32_t FPort = 0;
};

}  // namespace platform
