#include "socket_errors.h"

#include "platform/socket.h"

namespace platform {
namespace {

struct TCodeText {
  int Code;
  const char* Text;
};

constexpr TCodeText Texts[] = {
    {wsa::Interrupted, "interrupted function call"},
    {10009, "bad file handle"},
    {wsa::AccessDenied, "permission denied"},
    {10014, "bad address"},
    {wsa::InvalidArgument, "invalid argument"},
    {wsa::TooManySockets, "too many open sockets"},
    {wsa::WouldBlock, "resource temporarily unavailable"},
    {10036, "operation now in progress"},
    {10037, "operation already in progress"},
    {10038, "socket operation on nonsocket"},
    {10040, "message too long"},
    {10043, "protocol not supported"},
    {10045, "operation not supported"},
    {10047, "address family not supported"},
    {wsa::AddressInUse, "address already in use"},
    {wsa::AddressNotAvailable, "cannot assign requested address"},
    {wsa::NetworkDown, "network is down"},
    {wsa::NetworkUnreachable, "network is unreachable"},
    {10052, "network dropped connection on reset"},
    {wsa::ConnectionAborted, "software caused connection abort"},
    {wsa::ConnectionReset, "connection reset by peer"},
    {wsa::NoBufferSpace, "no buffer space available"},
    {10056, "socket is already connected"},
    {wsa::NotConnected, "socket is not connected"},
    {10058, "cannot send after socket shutdown"},
    {wsa::TimedOut, "connection timed out"},
    {wsa::ConnectionRefused, "connection refused"},
    {10064, "host is down"},
    {wsa::HostUnreachable, "no route to host"},
    {wsa::SystemCallFailure, "system call failure"},
    {wsa::HostNotFound, "host not found"},
    {wsa::TryAgain, "nonauthoritative host not found"},
};

}  // namespace

int SocketErrorFromLookup(int lookupCode) {
  return lookupCode == wsa::TryAgain ? wsa::TryAgain : wsa::HostNotFound;
}

std::string SocketErrorText(int code, const char* operation) {
  const char* text = "unknown error";
  for (const TCodeText& row : Texts)
    if (row.Code == code) text = row.Text;
  return "Socket error " + std::to_string(code) + " (" + text + ") on " + operation;
}

}  // namespace platform
