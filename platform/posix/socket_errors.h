#pragma once
// Windows Sockets numbers for errno and resolver codes, and the text of an
// ESocketError. Private to the backend.

#include <string>

namespace platform {

int SocketErrorFromErrno(int error);
int SocketErrorFromLookup(int lookupCode);  // a getaddrinfo result
// "Socket error 10061 (connection refused) on connect" (defined in common/, with
// the meanings of socket_error_meaning.h)
std::string SocketErrorText(int code, const char* operation);

}  // namespace platform
