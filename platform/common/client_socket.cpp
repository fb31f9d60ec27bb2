#include <utility>

#include "platform/socket.h"
#include "socket_stream.h"

namespace platform {
namespace {

// Hands a stream's events to the component's handlers. Each handler is copied
// before it runs: it may free the component, and with it the handler.
class TClientSink : public TStreamSink {
 public:
  explicit TClientSink(TClientSocket* owner) : FOwner(owner) {}
  void StreamConnected() override { Run(FOwner->OnConnect); }
  void StreamReadable() override { Run(FOwner->OnRead); }
  void StreamDisconnected() override { Run(FOwner->OnDisconnect); }
  bool StreamError(int code) override {
    const TSocketErrorEvent handler = FOwner->OnError;
    bool handled = false;
    if (handler) handler(code, handled);
    return handled;
  }

 private:
  static void Run(std::function<void()> handler) {
    if (handler) handler();
  }
  TClientSocket* FOwner;
};

}  // namespace

TClientSocket::TClientSocket(TComponent* owner) : TComponent(owner) {}

TClientSocket::~TClientSocket() {
  if (FStream) FStream->Detach();
}

void TClientSocket::Open() {
  if (Active()) return;
  if (FStream) FStream->Detach();
  FStream = TSocketStream::Connect(FHost, FPort, std::make_shared<TClientSink>(this));
}

void TClientSocket::Close() {
  // Held: the disconnect handler may open the socket again, replacing FStream.
  if (auto stream = FStream) stream->Close();
}

bool TClientSocket::Active() const { return FStream && FStream->Open(); }

bool TClientSocket::Connected() const { return FStream && FStream->Connected(); }

std::string TClientSocket::ReceiveText() { return FStream ? FStream->Receive() : std::string(); }

std::int32_t TClientSocket::SendText(const std::string& bytes) {
  return FStream ? FStream->Send(bytes) : 0;
}

std::string TClientSocket::RemoteAddress() const {
  return FStream ? FStream->RemoteAddress() : std::string();
}

std::string TClientSocket::RemoteHost() const { return FStream ? FStream->RemoteHost() : std::string(); }

}  // namespace platform
