// The part of a socket stream that makes no system call: its life from
// connect to close, and how its end reaches the sink.
#include "socket_stream.h"

#include <utility>

#include "loop_core.h"
#include "platform/error_box.h"
#include "platform/message_loop.h"
#include "socket_errors.h"

namespace platform {

TSocketStream::TSocketStream(std::shared_ptr<TStreamSink> sink) : FSink(std::move(sink)) {}

TSocketStream::~TSocketStream() {
  FSink.reset();
  if (Open()) {
    FState = TState::Closed;
    Release();
  }
}

std::shared_ptr<TSocketStream> TSocketStream::Connect(const std::string& host, std::int32_t port,
                                                      std::shared_ptr<TStreamSink> sink) {
  auto stream = std::make_shared<TSocketStream>(std::move(sink));
  stream->StartConnect(host, port);
  return stream;
}

void TSocketStream::FailLater(int code, const char* operation) {
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  PostCall([weak, code, operation] {
    auto held = weak.lock();
    if (held && held->FState == TState::Connecting) held->FailConnect(code, operation);
  });
}

void TSocketStream::FailConnect(int code, const char* operation) {
  auto self = shared_from_this();
  // Inactive before the handler runs: a failed attempt raises no disconnect.
  FState = TState::Closed;
  Release();
  auto sink = FSink;
  if (!sink) return;
  // A handler that throws has had its say in the error box already.
  bool handled = true;
  RunGuarded([&] { handled = sink->StreamError(code); });
  if (!handled) throw ESocketError(code, SocketErrorText(code, operation));
}

void TSocketStream::FinishIfEnded() {
  if (FState != TState::Connected) return;
  if (FError != 0) {
    const int code = std::exchange(FError, 0);
    auto sink = FSink;
    bool handled = true;
    if (sink) RunGuarded([&] { handled = sink->StreamError(code); });
    // The connection is over whatever the handler did: close it unless it has.
    if (FState == TState::Connected) CloseFromLoop();
    if (!handled) throw ESocketError(code, SocketErrorText(code, FErrorOperation));
  } else if (FPeerClosed) {
    CloseFromLoop();
  }
}

void TSocketStream::ScheduleFinish() {
  if (FFinishPosted || FReadDepth > 0) return;  // a running read handler finishes it
  FFinishPosted = true;
  std::weak_ptr<TSocketStream> weak = weak_from_this();
  PostCall([weak] {
    auto held = weak.lock();
    if (!held) return;
    held->FFinishPosted = false;
    if (held->FReadDepth == 0) held->FinishIfEnded();
  });
}

std::string TSocketStream::Receive() {
  // Bytes that the read event brought are what the handler takes; the socket
  // is asked only when there are none.
  if (FState == TState::Connected && FInput.empty()) {
    ReadAvailable();
    if (FPeerClosed || FError != 0) ScheduleFinish();
  }
  std::string taken = std::exchange(FInput, std::string());
  ResumeReads();
  return taken;
}

void TSocketStream::Close() {
  if (!Open()) return;
  auto self = shared_from_this();
  FState = TState::Closed;
  Release();
  auto sink = FSink;
  if (sink) sink->StreamDisconnected();
}

void TSocketStream::CloseFromLoop() {
  if (!Open()) return;
  FState = TState::Closed;
  Release();
  auto sink = FSink;
  if (sink) RunGuarded([&] { sink->StreamDisconnected(); });
}

void TSocketStream::Detach() {
  FSink.reset();
  if (!Open()) return;
  FState = TState::Closed;
  Release();
}

}  // namespace platform
