#pragma once
// One TCP connection of the backend: non-blocking, its events posted to the
// loop's window by Windows Sockets, with an input buffer and an output queue.
// TClientSocket and TServerClientSocket are thin faces over it. Private to
// the backend.

#include <cstdint>
#include <memory>
#include <string>

#include "windows_api.h"
#include "write_queue.h"

namespace platform {

struct TLookupResult;

// Who hears a stream's events. Each call may free the face that owns the
// stream, so the stream holds a reference to the sink for the call's length.
class TStreamSink {
 public:
  virtual ~TStreamSink() = default;
  virtual void StreamConnected() = 0;
  virtual void StreamReadable() = 0;
  virtual void StreamDisconnected() = 0;
  virtual bool StreamError(int code) = 0;  // true when the handler took it
};

class TSocketStream : public std::enable_shared_from_this<TSocketStream> {
 public:
  // Naming: connected, and the peer's name is being looked up; the sink
  // hears of the connect once it is known.
  enum class TState { Connecting, Naming, Connected, Closed };

  // Looks up host beside the loop, then starts a non-blocking connect; every
  // failure arrives later through the loop as the sink's error, after which
  // it is Closed.
  static std::shared_ptr<TSocketStream> Connect(const std::string& host, std::int32_t port,
                                                std::shared_ptr<TStreamSink> sink);
  // A connection that accept returned, already connected.
  static std::shared_ptr<TSocketStream> Accepted(SOCKET socket, const sockaddr_in& peer,
                                                 std::shared_ptr<TStreamSink> sink);

  explicit TSocketStream(std::shared_ptr<TStreamSink> sink);
  ~TSocketStream();
  TSocketStream(const TSocketStream&) = delete;
  TSocketStream& operator=(const TSocketStream&) = delete;

  TState State() const { return FState; }
  bool Open() const { return FState != TState::Closed; }
  bool Connected() const { return FState == TState::Connected; }

  std::string Receive();
  std::int32_t Send(const std::string& bytes);
  // 0: no bound on the bytes waiting to be sent.
  void SetWriteLimit(std::size_t bytes) { FQueue.SetLimit(bytes); }
  std::size_t WriteLimit() const { return FQueue.Limit(); }
  // The writes that a failed connection had not begun to send.
  std::string TakeUnsent() { return FQueue.TakeUnsent(); }
  std::string TakeUnsentRest() { return FQueue.TakeUnsentRest(); }
  // Closes an open stream and raises the sink's disconnect before returning.
  void Close();
  // Forgets the sink, then closes without raising anything.
  void Detach();

  // The peer of the connection, from connect until the next one; also during
  // and after the disconnect, whose handler reports it.
  std::string RemoteAddress() const;
  // The name that the reverse lookup at the connect gave; empty when none.
  const std::string& RemoteHost() const { return FPeerName; }

 private:
  void StartConnect(const std::string& host, std::int32_t port);
  void ConnectTo(const TLookupResult& found, std::int32_t port);
  void Named(const std::string& name);
  void FailLater(int code, const char* operation);
  void FailConnect(int code, const char* operation);
  void Service(unsigned event, int error);
  void FinishConnect();
  std::size_t ReadAvailable();
  void Flush();
  void SetError(int code, const char* operation);
  void FinishIfEnded();
  void ResumeReads();
  void ScheduleFinish();
  void CloseFromLoop();
  void Release();

  std::shared_ptr<TStreamSink> FSink;
  TState FState = TState::Connecting;
  SOCKET FSocket = INVALID_SOCKET;
  int FWatch = 0;
  sockaddr_in FPeer{};  // kept after the close, for the disconnect handler's report
  bool FPeerKnown = false;
  std::string FPeerName;
  std::uint64_t FLookup = 0;  // the name lookup under way, if any
  unsigned FNamingEvents = 0;  // socket events that came while Naming
  int FNamingError = 0;
  std::string FInput;
  TWriteQueue FQueue;
  bool FPeerClosed = false;
  int FError = 0;  // an error found and not yet reported
  const char* FErrorOperation = "";
  std::int32_t FReadDepth = 0;  // read handlers of this stream on the stack
  bool FFinishPosted = false;
  bool FReadHeld = false;  // an FD_READ left for the owner to take its bytes first
};

}  // namespace platform
