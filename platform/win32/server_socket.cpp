#include <algorithm>
#include <exception>

#include "loop_internal.h"
#include "platform/error_box.h"
#include "platform/socket.h"
#include "socket_errors.h"
#include "socket_stream.h"

namespace platform {
namespace {

constexpr int MaxAcceptsPerEvent = 64;
// After a failed accept the listener rests this long instead of spinning.
constexpr std::uint32_t AcceptPauseMs = 100;

}  // namespace

// The listening descriptor and the open connections of a TServerSocket.
class TListener : public std::enable_shared_from_this<TListener> {
 public:
  ~TListener() { StopListening(); }

  void Listen(std::int32_t port, const std::string& bindAddress);
  void AcceptPending();
  void Remove(const TServerClientSocket* client);
  void StopAccepting() { SetSocketEvents(FWatch, 0); }
  void StopListening();
  bool Listening() const { return FSocket != INVALID_SOCKET; }
  std::int32_t Port() const { return FPort; }

  TServerSocket* Server = nullptr;  // null once the component is gone
  std::vector<std::shared_ptr<TServerClientSocket>> Clients;

 private:
  void PauseAccepting();

  SOCKET FSocket = INVALID_SOCKET;
  int FWatch = 0;
  int FPauseTimer = 0;
  std::int32_t FPort = 0;
};

namespace {

class TServerClientSink : public TStreamSink {
 public:
  explicit TServerClientSink(std::weak_ptr<TListener> listener) : FListener(std::move(listener)) {}
  void StreamConnected() override {}
  void StreamReadable() override {
    auto client = Client.lock();
    TServerSocket* server = ServerOf(FListener.lock());
    if (!client || !server) return;
    const auto handler = server->OnClientRead;  // copied: it may free the server
    if (handler) handler(*client);
  }
  void StreamDisconnected() override {
    auto client = Client.lock();
    auto listener = FListener.lock();
    if (!client) return;
    if (listener) listener->Remove(client.get());
    TServerSocket* server = ServerOf(listener);
    if (!server) return;
    const auto handler = server->OnClientDisconnect;
    if (handler) handler(*client);
  }
  bool StreamError(int code) override {
    auto client = Client.lock();
    TServerSocket* server = ServerOf(FListener.lock());
    if (!client || !server) return true;
    const auto handler = server->OnClientError;
    bool handled = false;
    if (handler) handler(*client, code, handled);
    return handled;
  }

  std::weak_ptr<TServerClientSocket> Client;

 private:
  static TServerSocket* ServerOf(const std::shared_ptr<TListener>& listener) {
    return listener ? listener->Server : nullptr;
  }
  std::weak_ptr<TListener> FListener;
};

}  // namespace

void TListener::Listen(std::int32_t port, const std::string& bindAddress) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // inet_pton takes the strict dotted form only, as it should for a setting.
  const bool addressValid = bindAddress.empty() || (bindAddress.find('\0') == std::string::npos &&
                                                    inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) == 1);
  if (port < 0 || port > 65535 || !addressValid)
    throw ESocketError(wsa::InvalidArgument, SocketErrorText(wsa::InvalidArgument, "bind"));
  StartSockets();
  FSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (FSocket == INVALID_SOCKET) {
    const int code = WSAGetLastError();
    throw ESocketError(code, SocketErrorText(code, "socket"));
  }
  // No SO_REUSEADDR: on Windows it would let a second listener take a port
  // in use, which must give 10048 instead.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const char* failed = nullptr;
  if (bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    failed = "bind";
  else if (listen(FSocket, SOMAXCONN) != 0)
    failed = "listen";
  int length = sizeof address;
  if (!failed && getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    FPort = ntohs(address.sin_port);
  if (!failed) {
    std::weak_ptr<TListener> weak = weak_from_this();
    FWatch = AddSocketWatch(FSocket, FD_ACCEPT, [weak](unsigned, int) {
      if (auto held = weak.lock()) held->AcceptPending();
    });
    if (FWatch == 0) failed = "listen";
  }
  if (failed) {
    const int code = WSAGetLastError();
    StopListening();
    throw ESocketError(code, SocketErrorText(code, failed));
  }
}

void TListener::AcceptPending() {
  auto self = shared_from_this();
  for (int i = 0; i < MaxAcceptsPerEvent && Listening(); ++i) {
    sockaddr_in peer{};
    int length = sizeof peer;
    const SOCKET accepted = accept(FSocket, reinterpret_cast<sockaddr*>(&peer), &length);
    if (accepted == INVALID_SOCKET) {
      const int code = WSAGetLastError();
      // A connection that died in the backlog is simply gone; try the next.
      if (code == WSAEINTR || code == WSAECONNRESET || code == WSAECONNABORTED) continue;
      if (code == WSAEWOULDBLOCK) return;  // FD_ACCEPT comes with the next one
      // Out of sockets or memory, or any other failure that leaves the
      // connection waiting: rest, or FD_ACCEPT would come again at once.
      PauseAccepting();
      return;
    }
    auto sink = std::make_shared<TServerClientSink>(weak_from_this());
    auto client = std::make_shared<TServerClientSocket>(TSocketStream::Accepted(accepted, peer, sink));
    sink->Client = client;
    Clients.push_back(client);
    if (!Server) continue;
    const auto handler = Server->OnAccept;
    if (handler) RunGuarded([&] { handler(*client); });
  }
  // More waiting: each accept call lets Windows Sockets post FD_ACCEPT again.
}

void TListener::PauseAccepting() {
  StopAccepting();
  if (FPauseTimer == 0) {
    std::weak_ptr<TListener> weak = weak_from_this();
    FPauseTimer = AddLoopTimer([weak] {
      auto held = weak.lock();
      if (!held || !held->Listening()) return;
      ArmLoopTimer(held->FPauseTimer, 0);
      // Connections still waiting are posted again as FD_ACCEPT.
      SetSocketEvents(held->FWatch, FD_ACCEPT);
    });
  }
  ArmLoopTimer(FPauseTimer, AcceptPauseMs);
}

void TListener::Remove(const TServerClientSocket* client) {
  Clients.erase(std::remove_if(Clients.begin(), Clients.end(),
                               [client](const auto& held) { return held.get() == client; }),
                Clients.end());
}

void TListener::StopListening() {
  if (FWatch != 0) RemoveSocketWatch(FWatch);
  if (FPauseTimer != 0) RemoveLoopTimer(FPauseTimer);
  if (FSocket != INVALID_SOCKET) closesocket(FSocket);
  FWatch = FPauseTimer = 0;
  FSocket = INVALID_SOCKET;
  FPort = 0;
}

TServerClientSocket::TServerClientSocket(std::shared_ptr<TSocketStream> stream) : FStream(std::move(stream)) {}

TServerClientSocket::~TServerClientSocket() {
  if (FStream) FStream->Detach();
}

std::string TServerClientSocket::RemoteAddress() const {
  return FStream ? FStream->RemoteAddress() : std::string();
}

std::string TServerClientSocket::ReceiveText() { return FStream ? FStream->Receive() : std::string(); }

std::int32_t TServerClientSocket::SendText(const std::string& bytes) {
  return FStream ? FStream->Send(bytes) : 0;
}

void TServerClientSocket::SetWriteLimit(std::size_t bytes) {
  if (FStream) FStream->SetWriteLimit(bytes);
}

std::size_t TServerClientSocket::WriteLimit() const { return FStream ? FStream->WriteLimit() : 0; }

std::string TServerClientSocket::TakeUnsent() { return FStream ? FStream->TakeUnsent() : std::string(); }

std::string TServerClientSocket::TakeUnsentRest() {
  return FStream ? FStream->TakeUnsentRest() : std::string();
}

void TServerClientSocket::Close() {
  auto self = weak_from_this().lock();  // the disconnect handler may drop the last other reference
  if (FStream) FStream->Close();
}

bool TServerClientSocket::Connected() const { return FStream && FStream->Connected(); }

TServerSocket::TServerSocket(TComponent* owner) : TComponent(owner) {}

TServerSocket::~TServerSocket() {
  if (!FListener) return;
  FListener->Server = nullptr;
  for (const auto& client : FListener->Clients)
    if (client->FStream) client->FStream->Detach();
  FListener->Clients.clear();
  FListener->StopListening();
  FListener.reset();
}

void TServerSocket::Open() {
  if (Active()) return;
  auto listener = std::make_shared<TListener>();
  listener->Server = this;
  listener->Listen(FPort, FBindAddress);
  FListener = std::move(listener);
}

void TServerSocket::Close() {
  if (!FListener) return;
  auto listener = FListener;
  listener->StopAccepting();
  // Every client is closed, each raising its disconnect, even when one of the
  // handlers throws; the first exception goes on to the caller afterwards.
  std::exception_ptr first;
  while (!listener->Clients.empty()) {
    auto client = listener->Clients.front();
    try {
      client->Close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    listener->Remove(client.get());
  }
  listener->StopListening();
  listener->Server = nullptr;
  if (FListener == listener) FListener.reset();
  if (first) std::rethrow_exception(first);
}

bool TServerSocket::Active() const { return FListener && FListener->Listening(); }

std::int32_t TServerSocket::LocalPort() const { return Active() ? FListener->Port() : 0; }

std::vector<std::shared_ptr<TServerClientSocket>> TServerSocket::Connections() const {
  return FListener ? FListener->Clients : std::vector<std::shared_ptr<TServerClientSocket>>();
}

}  // namespace platform
