#pragma once
// For tests only: what the socket components cannot do, on the system's own
// sockets (a bound port that never listens, a peer that resets, a connection
// from another local address), and the process's CPU time. The backend
// decides what a handle is; no system type shows here.

#include <cstdint>
#include <string>

namespace systemtest {

// The newest connected socket of this process whose local port is port (an
// accepted connection of a listener of ours) is made to reset when it is
// closed next: a zero linger time. False when there is none.
bool ResetOnClose(std::int32_t port);
// The same for the newest socket connected to port (a client of a listener of ours).
bool ResetClientOnClose(std::int32_t port);

// Whether a zero linger time makes the close send a reset here. Wine ends
// such a connection in order (FIN), so tests of a peer's reset cannot run there.
bool ResetsReachThePeer();
// Why they cannot, for the skipped test's report.
inline constexpr char NoResetsReason[] = "Wine closes a socket in order even with a zero linger time: no reset";

// Handles (descriptors, on POSIX) that the process holds open now.
long OpenHandleCount();

// CPU time that the process has used, in milliseconds.
double ProcessCpuMs();

// One TCP socket outside the components, closed when destroyed.
class TRawSocket {
 public:
  TRawSocket();
  ~TRawSocket();
  TRawSocket(const TRawSocket&) = delete;
  TRawSocket& operator=(const TRawSocket&) = delete;

  bool Valid() const;
  // Bound to address:port (0: one the system chooses), never listening.
  bool Bind(const std::string& address, std::int32_t port);
  std::int32_t LocalPort() const;
  // The kernel's receive buffer, set before the connect.
  void SetReceiveBuffer(int bytes);
  // Starts a non-blocking connect to 127.0.0.1:port.
  bool StartConnect(std::int32_t port);
  // Sleeps until the connect is done (true) or failed or out of time.
  bool WaitConnected(int timeoutMs);
  // Sleeps until bytes or the end can be received, or the time is out (false).
  bool WaitReadable(int timeoutMs);
  // Appends what has arrived; false once the peer has closed or the
  // connection has failed (what came before stays appended).
  bool Receive(std::string& into);
  // Closes with a reset instead of the orderly end.
  void Reset();
  void Close();

 private:
  std::intptr_t FHandle;
};

}  // namespace systemtest
