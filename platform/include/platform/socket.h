#pragma once
// Non-blocking TCP sockets with the events of the VCL's socket components.
// Error codes are Windows Sockets numbers; no POSIX type shows here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

// Windows Sockets error numbers that the gateway reports.
namespace wsa {
constexpr int Interrupted = 10004;
constexpr int AccessDenied = 10013;
constexpr int InvalidArgument = 10022;  // also a port outside 0 to 65535
constexpr int TooManySockets = 10024;
constexpr int WouldBlock = 10035;
constexpr int AddressInUse = 10048;
constexpr int AddressNotAvailable = 10049;
constexpr int NetworkDown = 10050;
constexpr int NetworkUnreachable = 10051;
constexpr int ConnectionAborted = 10053;
constexpr int ConnectionReset = 10054;
constexpr int NoBufferSpace = 10055;
constexpr int NotConnected = 10057;
constexpr int TimedOut = 10060;
constexpr int ConnectionRefused = 10061;
constexpr int HostUnreachable = 10065;
constexpr int SystemCallFailure = 10107;  // any other failure of the system
constexpr int HostNotFound = 11001;
constexpr int TryAgain = 11002;  // name server not reachable now
}  // namespace wsa

// Handler of an error event: set handled to true to stop the socket layer from
// raising ESocketError (which then reaches the error box).
using TSocketErrorEvent = std::function<void(int errorCode, bool& handled)>;

class TSocketStream;  // backend state, defined by the backend

// Outgoing connection: host name and port, resolved and connected on Open.
class TClientSocket : public TComponent {
 public:
  explicit TClientSocket(TComponent* owner);
  ~TClientSocket() override;  // closes without raising any event

  // Kept for the next Open; changing them while open breaks nothing.
  void SetHost(const std::string& host) { FHost = host; }
  const std::string& Host() const { return FHost; }
  void SetPort(std::int32_t port) { FPort = port; }
  std::int32_t Port() const { return FPort; }

  // Starts the host's lookup, beside the loop, and then a non-blocking
  // connect; does nothing while Active. Failures arrive later as OnError,
  // never as an exception; a lookup that fails or runs out of time gives
  // 11001. Once connected, the peer's name is looked up before OnConnect
  // (Active, not yet Connected, meanwhile).
  void Open();
  // Closes a connecting or connected socket; OnDisconnect runs before Close
  // returns (Active is already false then). Does nothing when not Active.
  // Bytes still queued go out after the close, as a closed Windows socket
  // still sends what it took (for at most 30 s).
  void Close();
  // True from Open until the socket is closed by either end or by an error.
  bool Active() const;
  bool Connected() const;

  // Every byte received so far and not yet taken (also after a close, what
  // arrived before it). A read event brings at most 64 KiB; until they are
  // taken no more is read, so an owner that is not ready for more leaves the
  // rest to wait in the kernel (and TCP slows the sender), and takes it later.
  std::string ReceiveText();
  // Writes what the kernel takes now and queues the rest, sent in order when
  // the socket is writable again; returns the number of bytes accepted (all,
  // or 0 when not connected).
  std::int32_t SendText(const std::string& bytes);

  // The peer of the connection that the last Open made, also inside and after
  // its disconnect handler; empty until that Open has connected.
  std::string RemoteAddress() const;  // dotted form
  // The name that the lookup before OnConnect gave; empty when there was
  // none, or none in time.
  std::string RemoteHost() const;

  // Events, all from the loop. OnRead: bytes arrived (take them with
  // ReceiveText). OnDisconnect runs once per connection, after the read
  // handlers of the bytes that came before the end have returned. OnError on
  // a connected socket is followed by OnDisconnect unless the handler closed
  // it; a failed Open gives OnError alone, with Active already false.
  std::function<void()> OnConnect;
  std::function<void()> OnRead;
  std::function<void()> OnDisconnect;
  TSocketErrorEvent OnError;

 private:
  std::string FHost;
  std::int32_t FPort = 0;
  std::shared_ptr<TSocketStream> FStream;
};

class TServerSocket;

// One accepted connection of a TServerSocket. Valid to use for as long as a
// shared_ptr to it is held; once closed, its operations do nothing.
class TServerClientSocket : public std::enable_shared_from_this<TServerClientSocket> {
 public:
  explicit TServerClientSocket(std::shared_ptr<TSocketStream> stream);
  ~TServerClientSocket();

  std::string RemoteAddress() const;  // the peer's IPv4 address, dotted; kept after the close
  std::string ReceiveText();
  // Never loses bytes, as above. With a write limit, a write that would take
  // the bytes waiting unsent past it is refused whole (0 is returned) and ends
  // the connection: OnClientError with 10055 (wsa::NoBufferSpace) follows
  // through the loop, then OnClientDisconnect; writes until then return 0.
  std::int32_t SendText(const std::string& bytes);
  // The most bytes that may wait unsent; 0, the default, sets no bound.
  void SetWriteLimit(std::size_t bytes);
  std::size_t WriteLimit() const;
  // Once the connection has failed (an error or the write limit): the writes
  // of which no byte went out, whole and in the order written, taken from the
  // socket (also inside the error and disconnect handlers and after them).
  // The write that was under way is not among them. Empty otherwise: a
  // connection closed without a failure still sends what it queued.
  std::string TakeUnsent();
  // The bytes of the write that was under way when the connection failed
  // that did not go out (its start did), taken from the socket; empty when
  // no write was under way.
  std::string TakeUnsentRest();
  // Closes the connection; the server's OnClientDisconnect runs before it returns.
  void Close();
  bool Connected() const;

 private:
  friend class TServerSocket;
  std::shared_ptr<TSocketStream> FStream;
};

// Listener on a port, on every interface or on one address.
class TServerSocket : public TComponent {
 public:
  explicit TServerSocket(TComponent* owner);
  ~TServerSocket() override;  // closes everything without raising any event

  void SetPort(std::int32_t port) { FPort = port; }
  std::int32_t Port() const { return FPort; }
  // The local IPv4 address to listen on, dotted ("127.0.0.1"); empty, the
  // default, is every interface. Taken at the next Open.
  void SetBindAddress(const std::string& address) { FBindAddress = address; }
  const std::string& BindAddress() const { return FBindAddress; }

  // Starts listening; throws ESocketError when the port cannot be bound
  // (10048 when it is taken, 10022 for a bind address that is not a dotted
  // IPv4 address, 10049 for one that no interface here has). Does nothing
  // while Active.
  void Open();
  // Closes every client connection (each raising OnClientDisconnect), then the listener.
  void Close();
  bool Active() const;
  // The port actually listened on (the one the system chose for port 0); 0 when closed.
  std::int32_t LocalPort() const;

  // The connections that are open now, oldest first.
  std::vector<std::shared_ptr<TServerClientSocket>> Connections() const;

  // Events, as for TClientSocket. OnClientError without a handler, or left
  // unhandled, raises ESocketError into the error box.
  std::function<void(TServerClientSocket& client)> OnAccept;
  std::function<void(TServerClientSocket& client)> OnClientRead;
  std::function<void(TServerClientSocket& client)> OnClientDisconnect;
  std::function<void(TServerClientSocket& client, int errorCode, bool& handled)> OnClientError;

 private:
  std::int32_t FPort = 0;
  std::string FBindAddress;
  std::shared_ptr<class TListener> FListener;
};

}  // namespace platform
