#include "socket_stream.h"

#include <algorithm>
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
// One send call's bytes at most (its length is an int).
constexpr std::size_t SendChunk = 1u << 30;

constexpr long ConnectingEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;
constexpr long ConnectedEvents = FD_READ | FD_WRITE | FD_CLOSE;

constexpr char LookupOperation[] = "lookup";
constexpr char ConnectOperation[] = "connect";
constexpr char SocketOperation[] = "socket";
constexpr char RecvOperation[] = "recv";
constexpr char SendOperation[] = "send";

// Lines and frames go out as they are written: without this a small write
// behind an unacknowledged one waits for the peer's delayed acknowledgement.
void SendAtOnce(SOCKET socket) {
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

std::int32_t ClampCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(count);
}

int SendSome(SOCKET socket, const char* data, std::size_t size) {
  return send(socket, data, static_cast<int>(size > SendChunk ? SendChunk : size), 0);
}

}  // namespace

std::shared_ptr<TSocketStream> TSocketStream::Accepted(SOCKET socket, const sockaddr_in& peer,
                                                       std::shared_ptr<TStreamSink> sink) {
  auto stream = std::make_shared<TSocketStream>(std::move(sink));
  stream->FSocket = socket;
  stream->FPeer = peer;
  stream->FPeerKnown = true;
  stream->FState = TState::Connected;
  SendAtOnce(socket);
  std::weak_ptr<TSocketStream> weak = stream;
  // Events that happened before this watch (bytes already waiting) are posted
  // again by Windows Sockets for the new message.
  stream->FWatch = AddSocketWatch(socket, ConnectedEvents, [weak](unsigned event, int error) {
    if (auto held = weak.lock()) held->Service(event, error);
  });
  if (stream->FWatch == 0) stream->SetError(WSAGetLastError(), SocketOperation);
  return stream;
}

void TSocketStream::StartConnect(const std::string& host, std::int32_t port) {
  FState = TState::Connecting;
  StartSockets();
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

  FSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (FSocket == INVALID_SOCKET) {
    FailConnect(WSAGetLastError(), SocketOperation);
    return;
  }
  SendAtOnce(FSocket);
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  FWatch = AddSocketWatch(FSocket, ConnectingEvents, [weak](unsigned event, int error) {
    if (auto held = weak.lock()) held->Service(event, error);
  });
  int code = FWatch == 0 ? WSAGetLastError() : 0;
  if (code == 0 && connect(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK) code = 0;  // under way: FD_CONNECT tells the outcome
  }
  if (code != 0) {
    RemoveSocketWatch(FWatch);
    FWatch = 0;
    closesocket(FSocket);
    FSocket = INVALID_SOCKET;
    FailConnect(code, ConnectOperation);
  }
}

void TSocketStream::Service(unsigned event, int error) {
  auto self = shared_from_this();
  if (FState == TState::Connecting) {
    if (event & FD_CONNECT) {
      if (error != 0)
        FailConnect(error, ConnectOperation);
      else
        FinishConnect();
    }
    return;
  }
  if (FState == TState::Naming) {
    // Kept for when the connect has been told: Windows posts each event once.
    FNamingEvents |= event;
    if (error != 0 && FNamingError == 0) FNamingError = error;
    return;
  }
  if (FState != TState::Connected) return;
  // A reset or an abort comes as FD_CLOSE with its error.
  if (error != 0) SetError(error, RecvOperation);
  std::size_t added = 0;
  // Bytes the owner has not taken hold further reads (Windows posts no
  // further FD_READ until a recv); the end is read at once.
  if ((event & FD_CLOSE) || ((event & FD_READ) && FInput.empty()))
    added = ReadAvailable();
  else if (event & FD_READ)
    FReadHeld = true;
  if (FState == TState::Connected && (event & FD_WRITE)) Flush();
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
  int length = sizeof FPeer;
  if (getpeername(FSocket, reinterpret_cast<sockaddr*>(&FPeer), &length) != 0) {
    FailConnect(WSAGetLastError(), ConnectOperation);
    return;
  }
  FPeerKnown = true;
  // The peer's name is looked up before the connect is told.
  FState = TState::Naming;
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
  auto sink = FSink;
  if (sink) RunGuarded([&] { sink->StreamConnected(); });
  // What came meanwhile follows as events of their own, as Windows posted them.
  const unsigned events = std::exchange(FNamingEvents, 0u);
  const int error = std::exchange(FNamingError, 0);
  if (FState != TState::Connected || (events == 0 && error == 0)) return;
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  PostCall([weak, events, error] {
    if (auto held = weak.lock()) held->Service(events, error);
  });
}

std::size_t TSocketStream::ReadAvailable() {
  std::size_t added = 0;
  char buffer[ReadChunk];
  while (!FPeerClosed && FError == 0 && added < ReadLimit) {
    const int count = recv(FSocket, buffer, static_cast<int>(std::min(sizeof buffer, ReadLimit - added)), 0);
    if (count > 0) {
      FInput.append(buffer, static_cast<std::size_t>(count));
      added += static_cast<std::size_t>(count);
    } else if (count == 0) {
      FPeerClosed = true;
    } else {
      const int code = WSAGetLastError();
      if (code == WSAEWOULDBLOCK) break;
      if (code == WSAEINTR) continue;
      SetError(code, RecvOperation);
    }
  }
  return added;
}

// The read that held back for the owner's untaken bytes goes on, through the loop.
void TSocketStream::ResumeReads() {
  if (!FReadHeld || FState != TState::Connected) return;
  FReadHeld = false;
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  PostCall([weak] {
    if (auto held = weak.lock()) held->Service(FD_READ, 0);
  });
}

void TSocketStream::Flush() {
  while (FError == 0 && FQueue.Pending()) {
    const int sent = SendSome(FSocket, FQueue.Front(), FQueue.Queued());
    if (sent > 0) {
      FQueue.Sent(static_cast<std::size_t>(sent));
      continue;
    }
    const int code = sent == 0 ? WSAECONNABORTED : WSAGetLastError();
    if (code == WSAEWOULDBLOCK) break;  // FD_WRITE comes when there is room
    if (code != WSAEINTR) SetError(code, SendOperation);
  }
  FQueue.Settle();
}

void TSocketStream::SetError(int code, const char* operation) {
  if (FError != 0) return;
  FError = code;
  FErrorOperation = operation;
  FQueue.KeepUnsent();
}

std::int32_t TSocketStream::Send(const std::string& bytes) {
  if (FState != TState::Connected || FError != 0 || bytes.empty()) return 0;
  if (FQueue.Refuses(bytes.size())) {
    // Refused whole: the owner still has it, and what was queued before it
    // is handed back once the failure is reported.
    SetError(wsa::NoBufferSpace, SendOperation);
    ScheduleFinish();
    return 0;
  }
  if (FQueue.Pending()) {
    FQueue.Append(bytes);
    return ClampCount(bytes.size());
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const int count = SendSome(FSocket, bytes.data() + sent, bytes.size() - sent);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
      continue;
    }
    const int code = count == 0 ? WSAECONNABORTED : WSAGetLastError();
    if (code == WSAEWOULDBLOCK) break;
    if (code == WSAEINTR) continue;
    SetError(code, SendOperation);
    ScheduleFinish();
    return 0;
  }
  FQueue.Begin(bytes, sent);
  return ClampCount(bytes.size());
}

void TSocketStream::Release() {
  CancelLookup(std::exchange(FLookup, 0));
  if (FWatch != 0) {
    RemoveSocketWatch(FWatch);
    FWatch = 0;
  }
  if (FSocket != INVALID_SOCKET) {
    if (FError == 0 && FQueue.Pending())
      LingerAndClose(FSocket, FQueue.Rest());
    else
      closesocket(FSocket);
    FSocket = INVALID_SOCKET;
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
