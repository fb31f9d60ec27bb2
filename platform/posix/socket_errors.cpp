#include "socket_errors.h"

#include <netdb.h>

#include <cerrno>

#include "platform/socket.h"

namespace platform {
namespace {

struct TErrorRow {
  int Errno;
  int Code;
};

constexpr TErrorRow ErrorRows[] = {
    {EINTR, wsa::Interrupted},
    {EBADF, 10009},
    {EACCES, wsa::AccessDenied},
    {EPERM, wsa::AccessDenied},
    {EFAULT, 10014},
    {EINVAL, wsa::InvalidArgument},
    {EMFILE, wsa::TooManySockets},
    {ENFILE, wsa::TooManySockets},
    {EAGAIN, wsa::WouldBlock},
    {EINPROGRESS, 10036},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EMSGSIZE, 10040},
    {EPROTONOSUPPORT, 10043},
    {EOPNOTSUPP, 10045},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, wsa::AddressInUse},
    {EADDRNOTAVAIL, wsa::AddressNotAvailable},
    {ENETDOWN, wsa::NetworkDown},
    {ENETUNREACH, wsa::NetworkUnreachable},
    {ENETRESET, 10052},
    {ECONNABORTED, wsa::ConnectionAborted},
    {EPIPE, wsa::ConnectionAborted},
    {ECONNRESET, wsa::ConnectionReset},
    {ENOBUFS, wsa::NoBufferSpace},
    {ENOMEM, wsa::NoBufferSpace},
    {EISCONN, 10056},
    {ENOTCONN, wsa::NotConnected},
    {ESHUTDOWN, 10058},
    {ETIMEDOUT, wsa::TimedOut},
    {ECONNREFUSED, wsa::ConnectionRefused},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, wsa::HostUnreachable},
};

}  // namespace

int SocketErrorFromErrno(int error) {
  if (error == EWOULDBLOCK) return wsa::WouldBlock;
  for (const TErrorRow& row : ErrorRows)
    if (row.Errno == error) return row.Code;
  return wsa::SystemCallFailure;
}

int SocketErrorFromLookup(int lookupCode) {
  return lookupCode == EAI_AGAIN ? wsa::TryAgain : wsa::HostNotFound;
}

}  // namespace platform
