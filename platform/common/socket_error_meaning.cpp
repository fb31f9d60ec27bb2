#include "platform/socket_error_meaning.h"

#include "platform/socket.h"
#include "socket_errors.h"

namespace platform {
namespace {

struct TCodeMeaning {
  int Code;
  const char* Meaning;
};

// Windows Sockets' own wording, shortened where it says little to a user.
constexpr TCodeMeaning Meanings[] = {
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
    {10091, "network subsystem is unavailable"},
    {10093, "Windows Sockets not started"},
    {wsa::SystemCallFailure, "system call failure"},
    {wsa::HostNotFound, "host not found"},
    {wsa::TryAgain, "nonauthoritative host not found"},
    {11003, "nonrecoverable name server error"},
    {11004, "no address for that name"},
};

}  // namespace

std::string SocketErrorMeaning(int code) {
  for (const TCodeMeaning& row : Meanings)
    if (row.Code == code) return row.Meaning;
  return "";
}

std::string SocketErrorText(int code, const char* operation) {
  const std::string meaning = SocketErrorMeaning(code);
  return "Socket error " + std::to_string(code) + " (" + (meaning.empty() ? "unknown error" : meaning) + ") on " +
         operation;
}

}  // namespace platform
