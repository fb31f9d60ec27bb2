#include "socket_stream.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "loop_internal.h"
#include "name_lookup.h"
#include "platform/error_box.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "socket_errors.h"
#include "socket_linger.h"

namespace platform {
namespace {

constexpr std::size_t ReadChunk = 65536;
// Bytes taken per read event at most: a burst waits in the kernel's buffers,
// where TCP slows its sender, and the loop comes back for the rest.
constexpr std::size_t ReadLimit = 64 * 1024;

constexpr char LookupOperation[] = "lookup";
constexpr char ConnectOperation[] = "connect";
constexpr char SocketOperation[] = "socket";
constexpr char RecvOperation[] = "recv";
constexpr char SendOperation[] = "send";

// Lines and frames go out as they are written: without this a small write
// behind an unacknowledged one waits for the peer's delayed acknowledgement.
void SendAtOnce(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

std::int32_t ClampCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(count);
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

std::shared_ptr<TSocketStream> TSocketStream::Accepted(int fd, const sockaddr_in& peer,
                                                       std::shared_ptr<TStreamSink> sink) {
  auto stream = std::make_shared<TSocketStream>(std::move(sink));
  stream->FFd = fd;
  stream->FPeer = peer;
  stream->FPeerKnown = true;
  stream->FState = TState::Connected;
  SendAtOnce(fd);
  std::weak_ptr<TSocketStream> weak = stream;
  stream->FWatch = AddWatch(fd, true, false, [weak](unsigned ready) {
    if (auto held = weak.lock()) held->Service(ready);
  });
  return stream;
}

void TSocketStream::StartConnect(const std::string& host, std::int32_t port) {
  FState = TState::Connecting;
  if (port < 0 || port > 65535) {
    FailLater(wsa::InvalidArgument, ConnectOperation);
    return;
  }
  // A name with a NUL byte in it would be looked up as a different, shorter name.
  if (host.empty() || host.find('\0') != std::string::npos) {
    FailLater(wsa::HostNotFound, LookupOperation);
    return;
  }
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  FLookup = LookUpAddress(host, [weak, port](const TLookupResult& found) {
    auto held = weak.lock();
    if (!held || held->FState != TState::Connecting) return;
    held->FLookup = 0;
    held->ConnectTo(found, port);
  });
}

void TSocketStream::ConnectTo(const TLookupResult& found, std::int32_t port) {
  if (found.Error != 0) {
    FailConnect(found.Error, LookupOperation);
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = found.Address;
  address.sin_port = htons(static_cast<std::uint16_t>(port));

  FFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FFd < 0) {
    FailConnect(SocketErrorFromErrno(errno), SocketOperation);
    return;
  }
  SendAtOnce(FFd);
  const int result = connect(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // An interrupted connect goes on in the background, like one in progress.
  if (result != 0 && errno != EINPROGRESS && errno != EINTR) {
    const int code = SocketErrorFromErrno(errno);
    close(FFd);
    FFd = -1;
    FailConnect(code, ConnectOperation);
    return;
  }
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  FWatch = AddWatch(FFd, false, true, [weak](unsigned ready) {
    if (auto held = weak.lock()) held->Service(ready);
  });
}

void TSocketStream::Service(unsigned ready) {
  auto self = shared_from_this();
  if (FState == TState::Connecting) {
    FinishConnect();
    return;
  }
  if (FState != TState::Connected) return;
  std::size_t added = 0;
  // Bytes the owner has not taken hold further reads; an end or an error is read at once.
  if ((ready & (ReadyHangup | ReadyError)) || ((ready & ReadyRead) && FInput.empty())) added = ReadAvailable();
  if (FState == TState::Connected && (ready & ReadyWrite)) Flush();
  if (added > 0 && FState == TState::Connected) {
    auto sink = FSink;
    ++FReadDepth;
    if (sink) RunGuarded([&] { sink->StreamReadable(); });
    --FReadDepth;
  }
  if (FState != TState::Connected) return;
  // A close or an error found while a read handler of this stream is still on
  // the stack waits for it: the data before the end is handled first.
  if (FReadDepth > 0) return;
  FinishIfEnded();
}

void TSocketStream::FinishConnect() {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(FFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error == EINPROGRESS || error == EALREADY || error == EINTR) return;
  if (error == 0) {
    socklen_t peerLength = sizeof FPeer;
    if (getpeername(FFd, reinterpret_cast<sockaddr*>(&FPeer), &peerLength) != 0) error = errno;
  }
  if (error != 0) {
    FailConnect(SocketErrorFromErrno(error), ConnectOperation);
    return;
  }
  FPeerKnown = true;
  // The peer's name is looked up before the connect is told; the socket
  // waits meanwhile, what the peer sends staying in the kernel's buffers.
  FState = TState::Naming;
  UpdateWatch();
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  FLookup = LookUpName(FPeer.sin_addr.s_addr, [weak](const TLookupResult& found) {
    auto held = weak.lock();
    if (held && held->FState == TState::Naming) held->Named(found.Name);
  });
}

void TSocketStream::Named(const std::string& name) {
  auto self = shared_from_this();
  FLookup = 0;
  FPeerName = name;
  FState = TState::Connected;
  UpdateWatch();
  auto sink = FSink;
  if (sink) RunGuarded([&] { sink->StreamConnected(); });
}

std::size_t TSocketStream::ReadAvailable() {
  std::size_t added = 0;
  char buffer[ReadChunk];
  while (!FPeerClosed && FError == 0 && added < ReadLimit) {
    const ssize_t count = recv(FFd, buffer, std::min(sizeof buffer, ReadLimit - added), 0);
    if (count > 0) {
      FInput.append(buffer, static_cast<std::size_t>(count));
      added += static_cast<std::size_t>(count);
      // Less than asked for: the socket held no more, and a further recv
      // would only say so. An end behind the bytes shows at the next look.
      if (static_cast<std::size_t>(count) < sizeof buffer) break;
    } else if (count == 0) {
      FPeerClosed = true;
    } else if (errno == EINTR) {
      continue;
    } else if (WouldBlock(errno)) {
      break;
    } else {
      SetError(errno, RecvOperation);
    }
  }
  UpdateWatch();
  return added;
}

void TSocketStream::Flush() {
  while (FError == 0 && FQueue.Pending()) {
    const ssize_t sent = send(FFd, FQueue.Front(), FQueue.Queued(), MSG_NOSIGNAL);
    if (sent > 0)
      FQueue.Sent(static_cast<std::size_t>(sent));
    else if (sent < 0 && errno == EINTR)
      continue;
    else if (sent < 0 && WouldBlock(errno))
      break;
    else
      SetError(sent < 0 ? errno : EPIPE, SendOperation);
  }
  FQueue.Settle();
  UpdateWatch();
}

void TSocketStream::SetError(int error, const char* operation) {
  if (FError != 0) return;
  Fail(SocketErrorFromErrno(error), operation);
}

void TSocketStream::Fail(int code, const char* operation) {
  if (FError != 0) return;
  FError = code;
  FErrorOperation = operation;
  FQueue.KeepUnsent();
  UpdateWatch();
}

void TSocketStream::UpdateWatch() {
  if (FWatch == 0) return;
  if (FState == TState::Connecting || FState == TState::Naming) {
    SetWatch(FWatch, false, FState == TState::Connecting);
    return;
  }
  const bool alive = FState == TState::Connected && FError == 0;
  // No read interest once the end is known (a socket at its end stays
  // readable), nor while the owner has not taken what was read.
  SetWatch(FWatch, alive && !FPeerClosed && FInput.empty(), alive && FQueue.Pending());
}

void TSocketStream::ResumeReads() {
  if (FState == TState::Connected) UpdateWatch();
}

std::int32_t TSocketStream::Send(const std::string& bytes) {
  if (FState != TState::Connected || FError != 0 || bytes.empty()) return 0;
  if (FQueue.Refuses(bytes.size())) {
    // Refused whole: the owner still has it, and what was queued before it
    // is handed back once the failure is reported.
    Fail(wsa::NoBufferSpace, SendOperation);
    ScheduleFinish();
    return 0;
  }
  if (FQueue.Pending()) {
    FQueue.Append(bytes);
    return ClampCount(bytes.size());
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(FFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && WouldBlock(errno)) {
      break;
    } else {
      SetError(count < 0 ? errno : EPIPE, SendOperation);
      ScheduleFinish();
      return 0;
    }
  }
  FQueue.Begin(bytes, sent);
  if (sent < bytes.size()) UpdateWatch();
  return ClampCount(bytes.size());
}

void TSocketStream::Release() {
  CancelLookup(std::exchange(FLookup, 0));
  if (FWatch != 0) {
    RemoveWatch(FWatch);
    FWatch = 0;
  }
  if (FFd >= 0) {
    if (FError == 0 && FQueue.Pending())
      LingerAndClose(FFd, FQueue.Rest());
    else
      close(FFd);
    FFd = -1;
  }
  FQueue.Clear();
}

std::string TSocketStream::RemoteAddress() const {
  if (!FPeerKnown) return std::string();
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &FPeer.sin_addr, text, sizeof text)) return std::string();
  return text;
}

}  // namespace platform
