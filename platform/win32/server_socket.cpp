
#include "listener.h"
#include "loop_internal.h"
#include "platform/error_box.h"
#include "platform/socket.h"
#include "socket_errors.h"
#include "socket_stream.h"

namespace platform {
namespace {

constexpr int MaxAcceptsPerEvent = 64;

}  // namespace

struct TListener::TEndpoint {
  SOCKET FSocket = INVALID_SOCKET;
};

TListener::TListener() : FEndpoint(std::make_unique<TEndpoint>()) {}

TListener::~TListener() { StopListening(); }

void TListener::StopAccepting() { SetSocketEvents(FWatch, 0); }

// Connections still waiting are posted again as FD_ACCEPT.
void TListener::ResumeAccepting() { SetSocketEvents(FWatch, FD_ACCEPT); }

bool TListener::Listening() const { return FEndpoint->FSocket != INVALID_SOCKET; }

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
  FEndpoint->FSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (FEndpoint->FSocket == INVALID_SOCKET) {
    const int code = WSAGetLastError();
    throw ESocketError(code, SocketErrorText(code, "socket"));
  }
  // No SO_REUSEADDR: on Windows it would let a second listener take a port
  // in use, which must give 10048 instead.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const char* failed = nullptr;
  if (bind(FEndpoint->FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    failed = "bind";
  else if (listen(FEndpoint->FSocket, SOMAXCONN) != 0)
    failed = "listen";
  int length = sizeof address;
  if (!failed && getsockname(FEndpoint->FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    FPort = ntohs(address.sin_port);
  if (!failed) {
    std::weak_ptr<TListener> weak = weak_from_this();
    FWatch = AddSocketWatch(FEndpoint->FSocket, FD_ACCEPT, [weak](unsigned, int) {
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
    const SOCKET accepted = accept(FEndpoint->FSocket, reinterpret_cast<sockaddr*>(&peer), &length);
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
    const auto sink = NewClientSink();
    Admit(sink, TSocketStream::Accepted(accepted, peer, sink));
  }
  // More waiting: each accept call lets Windows Sockets post FD_ACCEPT again.
}

void TListener::StopListening() {
  if (FWatch != 0) RemoveSocketWatch(FWatch);
  if (FPauseTimer != 0) RemoveLoopTimer(FPauseTimer);
  if (FEndpoint->FSocket != INVALID_SOCKET) closesocket(FEndpoint->FSocket);
  FWatch = FPauseTimer = 0;
  FEndpoint->FSocket = INVALID_SOCKET;
  FPort = 0;
}

}  // namespace platform
