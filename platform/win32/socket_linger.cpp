#include "socket_linger.h"

#include <map>
#include <memory>

#include "loop_internal.h"

namespace platform {
namespace {

constexpr std::uint32_t LingerTimeoutMs = 30000;

struct TLinger {
  SOCKET Socket = INVALID_SOCKET;
  std::string Bytes;
  std::size_t Start = 0;
  int Watch = 0;
  int Timer = 0;
  int Key = 0;
};

std::map<int, std::shared_ptr<TLinger>>& Lingering() {
  static auto* lingering = new std::map<int, std::shared_ptr<TLinger>>;
  return *lingering;
}

void Finish(const std::shared_ptr<TLinger>& linger) {
  RemoveSocketWatch(linger->Watch);
  RemoveLoopTimer(linger->Timer);
  closesocket(linger->Socket);
  Lingering().erase(linger->Key);
}

void Drain(const std::shared_ptr<TLinger>& linger, unsigned event, int error) {
  if (error != 0 || (event & FD_CLOSE)) {
    Finish(linger);  // the peer is gone: nothing more can reach it
    return;
  }
  while (linger->Start < linger->Bytes.size()) {
    const std::size_t left = linger->Bytes.size() - linger->Start;
    const int sent = send(linger->Socket, linger->Bytes.data() + linger->Start,
                          static_cast<int>(left > 0x40000000u ? 0x40000000u : left), 0);
    if (sent > 0) {
      linger->Start += static_cast<std::size_t>(sent);
    } else if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      return;  // the next FD_WRITE goes on
    } else {
      break;
    }
  }
  Finish(linger);
}

}  // namespace

void LingerAndClose(SOCKET socket, std::string bytes) {
  auto linger = std::make_shared<TLinger>();
  linger->Socket = socket;
  linger->Bytes = std::move(bytes);
  std::weak_ptr<TLinger> weak = linger;
  linger->Watch = AddSocketWatch(socket, FD_WRITE | FD_CLOSE, [weak](unsigned event, int error) {
    if (auto held = weak.lock()) Drain(held, event, error);
  });
  if (linger->Watch == 0) {
    closesocket(socket);
    return;
  }
  linger->Timer = AddLoopTimer([weak] {
    if (auto held = weak.lock()) Finish(held);
  });
  ArmLoopTimer(linger->Timer, LingerTimeoutMs);
  linger->Key = linger->Watch;
  Lingering()[linger->Key] = linger;
  // Room that came free before this watch began is no event of it: try now.
  Drain(linger, FD_WRITE, 0);
}

}  // namespace platform
