#include "wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bench {

namespace {

constexpr std::size_t ReadSize = 1 << 16;
constexpr std::size_t CompactAt = 1 << 20;

sockaddr_in Loopback(std::int32_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

void NoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) return false;
  }
}

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

double NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

int ListenLoopback(std::int32_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw EWireError{SystemError("socket")};
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw EWireError{SystemError("listen")};
  }
  port = ntohs(address.sin_port);
  return fd;
}

int AcceptWithin(int listener, int timeoutMs) {
  if (!WaitReadable(listener, timeoutMs)) throw EWireError{"no connection came in time"};
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) throw EWireError{SystemError("accept")};
  NoDelay(fd);
  return fd;
}

int ConnectLoopback(std::int32_t port, int timeoutMs, const std::function<bool()>& alive) {
  const double deadline = NowUs() + timeoutMs * 1000.0;
  for (;;) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw EWireError{SystemError("socket")};
    const sockaddr_in address = Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      NoDelay(fd);
      return fd;
    }
    close(fd);
    if (NowUs() > deadline || (alive && !alive()))
      throw EWireError{"nothing listens on port " + std::to_string(port)};
    usleep(10000);
  }
}

std::int32_t FreeLoopbackPort() {
  std::int32_t port = 0;
  const int fd = ListenLoopback(port);
  close(fd);
  return port;
}

void SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
    } else if (count < 0 && errno != EINTR) {
      throw EWireError{SystemError("send")};
    }
  }
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::size_t UnitLength(TUnit unit, const std::string& bytes, std::size_t from) {
  if (unit == TUnit::Line) {
    const std::size_t lf = bytes.find('\n', from);
    return lf == std::string::npos ? 0 : lf + 1 - from;
  }
  if (bytes.size() - from < 6) return 0;
  const std::size_t length = static_cast<unsigned char>(bytes[from + 4]) * 256u +
                             static_cast<unsigned char>(bytes[from + 5]);
  return bytes.size() - from < 6 + length ? 0 : 6 + length;
}

void TReceiver::Reset(int fd) {
  FFd = fd;
  FBytes.clear();
  FStart = 0;
}

bool TReceiver::ReadNow() {
  if (FStart >= CompactAt) {
    FBytes.erase(0, FStart);
    FStart = 0;
  }
  const std::size_t old = FBytes.size();
  FBytes.resize(old + ReadSize);
  ssize_t count;
  do {
    count = recv(FFd, FBytes.data() + old, ReadSize, MSG_DONTWAIT);
  } while (count < 0 && errno == EINTR);
  FBytes.resize(old + (count > 0 ? static_cast<std::size_t>(count) : 0));
  if (count == 0) return false;
  if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw EWireError{SystemError("recv")};
  return true;
}

bool TReceiver::Ready(TUnit unit) { return UnitLength(unit, FBytes, FStart) > 0; }

std::string TReceiver::Next(TUnit unit, int timeoutMs) {
  const double deadline = NowUs() + timeoutMs * 1000.0;
  for (;;) {
    const std::size_t length = UnitLength(unit, FBytes, FStart);
    if (length > 0) {
      std::string found = FBytes.substr(FStart, length);
      FStart += length;
      return found;
    }
    const double left = deadline - NowUs();
    if (left <= 0) throw EWireError{"nothing whole arrived in time"};
    if (!WaitReadable(FFd, static_cast<int>(left / 1000) + 1)) continue;
    if (!ReadNow()) throw EWireError{"the peer closed the connection"};
  }
}

std::string FlapFrame(std::uint8_t type, const std::string& data, std::uint16_t& sequence) {
  ++sequence;
  std::string frame;
  frame.reserve(6 + data.size());
  frame.push_back('*');
  frame.push_back(static_cast<char>(type));
  frame.push_back(static_cast<char>(sequence >> 8));
  frame.push_back(static_cast<char>(sequence & 0xFF));
  frame.push_back(static_cast<char>((data.size() >> 8) & 0xFF));
  frame.push_back(static_cast<char>(data.size() & 0xFF));
  frame += data;
  return frame;
}

std::string FlapText(const std::string& frame) {
  std::string text = frame.size() > 6 ? frame.substr(6) : std::string();
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::uint8_t FlapType(const std::string& frame) {
  return frame.size() > 1 ? static_cast<std::uint8_t>(frame[1]) : 0;
}

}  // namespace bench
