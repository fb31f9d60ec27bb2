#include "socket_errors.h"

#include <netdb.h>

#include <cerrno>

#include "platform/socket.h"

namespace platform {
namespace {

struct TErrorRow {
  int Errno;
  int Code;
  const char* Text;
};

// Rows for the same code after the first only map; the first names it.
constexpr TErrorRow ErrorRows[] = {
    {EINTR, wsa::Interrupted, "interrupted function call"},
    {EBADF, 10009, "bad file handle"},
    {EACCES, wsa::AccessDenied, "permission denied"},
    {EPERM, wsa::AccessDenied, "permission denied"},
    {EFAULT, 10014, "bad address"},
    {EINVAL, wsa::InvalidArgument, "invalid argument"},
    {EMFILE, wsa::TooManySockets, "too many open sockets"},
    {ENFILE, wsa::TooManySockets, "too many open sockets"},
    {EAGAIN, wsa::WouldBlock, "resource temporarily unavailable"},
    {EINPROGRESS, 10036, "operation now in progress"},
    {EALREADY, 10037, "operation already in progress"},
    {ENOTSOCK, 10038, "socket operation on nonsocket"},
    {EMSGSIZE, 10040, "message too long"},
    {EPROTONOSUPPORT, 10043, "protocol not supported"},
    {EOPNOTSUPP, 10045, "operation not supported"},
    {EAFNOSUPPORT, 10047, "address family not supported"},
    {EADDRINUSE, wsa::AddressInUse, "address already in use"},
    {EADDRNOTAVAIL, wsa::AddressNotAvailable, "cannot assign requested address"},
    {ENETDOWN, wsa::NetworkDown, "network is down"},
    {ENETUNREACH, wsa::NetworkUnreachable, "network is unreachable"},
    {ENETRESET, 10052, "network dropped connection on reset"},
    {ECONNABORTED, wsa::ConnectionAborted, "software caused connection abort"},
    {EPIPE, wsa::ConnectionAborted, "software caused connection abort"},
    {ECONNRESET, wsa::ConnectionReset, "connection reset by peer"},
    {ENOBUFS, wsa::NoBufferSpace, "no buffer space available"},
    {ENOMEM, wsa::NoBufferSpace, "no buffer space available"},
    {EISCONN, 10056, "socket is already connected"},
    {ENOTCONN, wsa::NotConnected, "socket is not connected"},
    {ESHUTDOWN, 10058, "cannot send after socket shutdown"},
    {ETIMEDOUT, wsa::TimedOut, "connection timed out"},
    {ECONNREFUSED, wsa::ConnectionRefused, "connection refused"},
    {EHOSTDOWN, 10064, "host is down"},
    {EHOSTUNREACH, wsa::HostUnreachable, "no route to host"},
};

struct TCodeText {
  int Code;
  const char* Text;
};

constexpr TCodeText OtherTexts[] = {
    {wsa::SystemCallFailure, "system call failure"},
    {wsa::HostNotFound, "host not found"},
    {wsa::TryAgain, "nonauthoritative host not found"},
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

std::string SocketErrorText(int code, const char* operation) {
  const char* text = "unknown error";
  for (const TErrorRow& row : ErrorRows)
    if (row.Code == code) {
      text = row.Text;
      break;
    }
  for (const TCodeText& row : OtherTexts)
    if (row.Code == code) text = row.Text;
  return "Socket error " + std::to_string(code) + " (" + text + ") on " + operation;
}

}  // namespace platform
