#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "testing/raw_socket.h"

namespace systemtest {
namespace {

std::int32_t PortOf(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) return -1;
  return ntohs(local.sin_port);
}

std::int32_t PeerPortOf(int handle) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) return -1;
  return ntohs(peer.sin_port);
}

bool HasPeer(int fd) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

void SetZeroLinger(int fd) {
  const linger option{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

}  // namespace

namespace {

// The newest connected socket whose own port (or its peer's) is port.
bool ResetNewest(std::int32_t port, bool peerSide) {
  int newest = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    const bool match = peerSide ? PeerPortOf(fd) == port : PortOf(fd) == port && HasPeer(fd);
    if (fd > newest && match) newest = fd;
  }
  if (newest < 0) return false;
  SetZeroLinger(newest);
  return true;
}

}  // namespace

bool ResetOnClose(std::int32_t port) { return ResetNewest(port, false); }

bool ResetClientOnClose(std::int32_t port) { return ResetNewest(port, true); }

bool ResetsReachThePeer() { return true; }

long OpenHandleCount() {
  long count = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error); !error && it != std::filesystem::directory_iterator();
       it.increment(error))
    ++count;
  return count;
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

TRawSocket::TRawSocket() : FHandle(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}

TRawSocket::~TRawSocket() { Close(); }

bool TRawSocket::Valid() const { return FHandle >= 0; }

bool TRawSocket::Bind(const std::string& address, std::int32_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  return Valid() && inet_pton(AF_INET, address.c_str(), &local.sin_addr) == 1 &&
         bind(static_cast<int>(FHandle), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

std::int32_t TRawSocket::LocalPort() const { return Valid() ? PortOf(static_cast<int>(FHandle)) : -1; }

bool TRawSocket::StartConnect(std::int32_t port) {
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return Valid() && (connect(static_cast<int>(FHandle), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 ||
                     errno == EINPROGRESS);
}

void TRawSocket::SetReceiveBuffer(int bytes) {
  if (Valid()) setsockopt(static_cast<int>(FHandle), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

bool TRawSocket::WaitConnected(int timeoutMs) {
  pollfd entry{static_cast<int>(FHandle), POLLOUT, 0};
  if (!Valid() || poll(&entry, 1, timeoutMs) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(static_cast<int>(FHandle), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool TRawSocket::WaitReadable(int timeoutMs) {
  pollfd entry{static_cast<int>(FHandle), POLLIN, 0};
  return Valid() && poll(&entry, 1, timeoutMs) > 0;
}

bool TRawSocket::Receive(std::string& into) {
  if (!Valid()) return false;
  for (;;) {
    char buffer[4096];
    const ssize_t n = recv(static_cast<int>(FHandle), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ENOTCONN;
  }
}

void TRawSocket::Reset() {
  if (!Valid()) return;
  SetZeroLinger(static_cast<int>(FHandle));
  Close();
}

void TRawSocket::Close() {
  if (FHandle >= 0) close(static_cast<int>(FHandle));
  FHandle = -1;
}

}  // namespace systemtest
