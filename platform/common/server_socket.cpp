#include <algorithm>
#include <exception>

#include "listener.h"
#include "loop_core.h"
#include "platform/socket.h"
#include "socket_stream.h"

namespace platform {
namespace {

// After a failed accept the listener rests this long instead of spinning.
constexpr std::uint32_t AcceptPauseMs = 100;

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

std::shared_ptr<TStreamSink> TListener::NewClientSink() {
  return std::make_shared<TServerClientSink>(weak_from_this());
}

void TListener::Admit(const std::shared_ptr<TStreamSink>& sink, std::shared_ptr<TSocketStream> stream) {
  auto client = std::make_shared<TServerClientSocket>(std::move(stream));
  static_cast<TServerClientSink&>(*sink).Client = client;
  Clients.push_back(client);
  if (!Server) return;
  const auto handler = Server->OnAccept;
  if (handler) RunGuarded([&] { handler(*client); });
}

void TListener::PauseAccepting() {
  StopAccepting();
  if (FPauseTimer == 0) {
    std::weak_ptr<TListener> weak = weak_from_this();
    FPauseTimer = AddLoopTimer([weak] {
      auto held = weak.lock();
      if (!held || !held->Listening()) return;
      ArmLoopTimer(held->FPauseTimer, 0);
      held->ResumeAccepting();
    });
  }
  ArmLoopTimer(FPauseTimer, AcceptPauseMs);
}

void TListener::Remove(const TServerClientSocket* client) {
  Clients.erase(std::remove_if(Clients.begin(), Clients.end(),
                               [client](const auto& held) { return held.get() == client; }),
                Clients.end());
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
