#pragma once
// Windows Sockets numbers for errno and resolver codes, and the text of an
// ESocketError. Private to the backend.

#include <string>

namespace platform {

int SocketErrorFromErrno(int error);
int SocketErrorFromLookup(int lookupCode);  // a getaddrinfo result
// "Socket error 10061 (connection refused) on connect"
std::string SocketErrorText(int code, const char* operation);

}  // namespace platform
