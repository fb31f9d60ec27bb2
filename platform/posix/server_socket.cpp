#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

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
  int FFd = -1;
};

TListener::TListener() : FEndpoint(std::make_unique<TEndpoint>()) {}

TListener::~TListener() { StopListening(); }

void TListener::StopAccepting() { SetWatch(FWatch, false, false); }

void TListener::ResumeAccepting() { SetWatch(FWatch, true, false); }

bool TListener::Listening() const { return FEndpoint->FFd >= 0; }

void TListener::Listen(std::int32_t port, const std::string& bindAddress) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // inet_pton takes the strict dotted form only, as it should for a setting.
  const bool addressValid = bindAddress.empty() || (bindAddress.find('\0') == std::string::npos &&
                                                    inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) == 1);
  if (port < 0 || port > 65535 || !addressValid)
    throw ESocketError(wsa::InvalidArgument, SocketErrorText(wsa::InvalidArgument, "bind"));
  FEndpoint->FFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FEndpoint->FFd < 0) {
    const int code = SocketErrorFromErrno(errno);
    throw ESocketError(code, SocketErrorText(code, "socket"));
  }
  const int one = 1;
  setsockopt(FEndpoint->FFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const char* failed = nullptr;
  if (bind(FEndpoint->FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    failed = "bind";
  else if (listen(FEndpoint->FFd, SOMAXCONN) != 0)
    failed = "listen";
  if (failed) {
    const int code = SocketErrorFromErrno(errno);
    StopListening();
    throw ESocketError(code, SocketErrorText(code, failed));
  }
  socklen_t length = sizeof address;
  if (getsockname(FEndpoint->FFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    FPort = ntohs(address.sin_port);
  std::weak_ptr<TListener> weak = weak_from_this();
  FWatch = AddWatch(FEndpoint->FFd, true, false, [weak](unsigned) {
    if (auto held = weak.lock()) held->AcceptPending();
  });
}

void TListener::AcceptPending() {
  auto self = shared_from_this();
  for (int i = 0; i < MaxAcceptsPerEvent && Listening(); ++i) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd =
        accept4(FEndpoint->FFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // A connection that died in the backlog is simply gone; try the next.
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or memory, or any other failure that leaves the
      // connection waiting: rest, or poll would report it again at once.
      PauseAccepting();
      return;
    }
    const auto sink = NewClientSink();
    Admit(sink, TSocketStream::Accepted(fd, peer, sink));
  }
}

void TListener::StopListening() {
  if (FWatch != 0) RemoveWatch(FWatch);
  if (FPauseTimer != 0) RemoveLoopTimer(FPauseTimer);
  if (FEndpoint->FFd >= 0) close(FEndpoint->FFd);
  FWatch = FPauseTimer = 0;
  FEndpoint->FFd = -1;
  FPort = 0;
}

}  // namespace platform
