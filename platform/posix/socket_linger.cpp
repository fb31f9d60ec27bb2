#include "socket_linger.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "loop_internal.h"

namespace platform {
namespace {

constexpr std::uint32_t LingerTimeoutMs = 30000;

struct TLinger {
  int Fd = -1;
  std::string Bytes;
  std::size_t Start = 0;
  int Watch = 0;
  int Timer = 0;
};

std::map<int, std::shared_ptr<TLinger>>& Lingering() {
  static auto* lingering = new std::map<int, std::shared_ptr<TLinger>>;
  return *lingering;
}

void Finish(const std::shared_ptr<TLinger>& linger) {
  RemoveWatch(linger->Watch);
  RemoveLoopTimer(linger->Timer);
  close(linger->Fd);
  Lingering().erase(linger->Watch);
}

void Drain(const std::shared_ptr<TLinger>& linger) {
  while (linger->Start < linger->Bytes.size()) {
    const ssize_t sent = send(linger->Fd, linger->Bytes.data() + linger->Start,
                              linger->Bytes.size() - linger->Start, MSG_NOSIGNAL);
    if (sent > 0) {
      linger->Start += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      break;  // the peer is gone: nothing more can reach it
    }
  }
  Finish(linger);
}

}  // namespace

void LingerAndClose(int fd, std::string bytes) {
  auto linger = std::make_shared<TLinger>();
  linger->Fd = fd;
  linger->Bytes = std::move(bytes);
  std::weak_ptr<TLinger> weak = linger;
  linger->Watch = AddWatch(fd, false, true, [weak](unsigned) {
    if (auto held = weak.lock()) Drain(held);
  });
  linger->Timer = AddLoopTimer([weak] {
    if (auto held = weak.lock()) Finish(held);
  });
  ArmLoopTimer(linger->Timer, LingerTimeoutMs);
  Lingering()[linger->Watch] = linger;
}

}  // namespace platform
