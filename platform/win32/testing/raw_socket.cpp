#include "testing/raw_socket.h"
#include "windows_api.h"

namespace systemtest {
namespace {

// Socket handles are kernel handles, multiples of four from 4; a test process
// has few enough that looking at each is quick.
constexpr std::uintptr_t LastHandleLooked = 1u << 14;

void StartSockets() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

std::int32_t PortOf(SOCKET socket) {
  sockaddr_in local{};
  int length = sizeof local;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET) return -1;
  return ntohs(local.sin_port);
}

std::int32_t PeerPortOf(SOCKET handle) {
  sockaddr_in peer{};
  int length = sizeof peer;
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) return -1;
  return ntohs(peer.sin_port);
}

bool HasPeer(SOCKET socket) {
  sockaddr_in peer{};
  int length = sizeof peer;
  return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

void SetZeroLinger(SOCKET socket) {
  const linger option{1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), sizeof option);
}

SOCKET AsSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

namespace {

// The newest connected socket whose own port (or its peer's) is port.
bool ResetNewest(std::int32_t port, bool peerSide) {
  StartSockets();
  SOCKET newest = INVALID_SOCKET;
  for (std::uintptr_t value = 4; value <= LastHandleLooked; value += 4) {
    const auto socket = static_cast<SOCKET>(value);
    const bool match = peerSide ? PeerPortOf(socket) == port : PortOf(socket) == port && HasPeer(socket);
    if (match) newest = socket;
  }
  if (newest == INVALID_SOCKET) return false;
  SetZeroLinger(newest);
  return true;
}

}  // namespace

bool ResetOnClose(std::int32_t port) { return ResetNewest(port, false); }

bool ResetClientOnClose(std::int32_t port) { return ResetNewest(port, true); }

bool ResetsReachThePeer() {
  const HMODULE system = GetModuleHandleA("ntdll.dll");
  return system == nullptr || GetProcAddress(system, "wine_get_version") == nullptr;
}

long OpenHandleCount() {
  // Each open handle value, looked at one by one: Wine has no count of its own
  // (GetProcessHandleCount gives 0 there).
  long count = 0;
  for (std::uintptr_t value = 4; value <= LastHandleLooked; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

double ProcessCpuMs() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}

TRawSocket::TRawSocket() {
  StartSockets();
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  u_long nonBlocking = 1;
  if (socket != INVALID_SOCKET) ioctlsocket(socket, FIONBIO, &nonBlocking);
  FHandle = socket == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(socket);
}

TRawSocket::~TRawSocket() { Close(); }

bool TRawSocket::Valid() const { return FHandle >= 0; }

bool TRawSocket::Bind(const std::string& address, std::int32_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  return Valid() && inet_pton(AF_INET, address.c_str(), &local.sin_addr) == 1 &&
         bind(AsSocket(FHandle), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

std::int32_t TRawSocket::LocalPort() const { return Valid() ? PortOf(AsSocket(FHandle)) : -1; }

bool TRawSocket::StartConnect(std::int32_t port) {
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return Valid() && (connect(AsSocket(FHandle), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 ||
                     WSAGetLastError() == WSAEWOULDBLOCK);
}

void TRawSocket::SetReceiveBuffer(int bytes) {
  if (Valid()) setsockopt(AsSocket(FHandle), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

bool TRawSocket::WaitConnected(int timeoutMs) {
  if (!Valid()) return false;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(AsSocket(FHandle), &writable);
  FD_SET(AsSocket(FHandle), &failed);
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(0, nullptr, &writable, &failed, &timeout) > 0 && FD_ISSET(AsSocket(FHandle), &writable);
}

bool TRawSocket::WaitReadable(int timeoutMs) {
  if (!Valid()) return false;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(AsSocket(FHandle), &readable);
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &timeout) > 0;
}

bool TRawSocket::Receive(std::string& into) {
  if (!Valid()) return false;
  for (;;) {
    char buffer[4096];
    const int n = recv(AsSocket(FHandle), buffer, sizeof buffer, 0);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    const int code = WSAGetLastError();
    return code == WSAEWOULDBLOCK || code == WSAEINTR || code == WSAENOTCONN;
  }
}

void TRawSocket::Reset() {
  if (!Valid()) return;
  SetZeroLinger(AsSocket(FHandle));
  Close();
}

void TRawSocket::Close() {
  if (FHandle >= 0) closesocket(AsSocket(FHandle));
  FHandle = -1;
}

}  // namespace systemtest
