#pragma once
// The text of an ESocketError for a Windows Sockets number. Private to the backend.

#include <string>

namespace platform {

// An asynchronous lookup's error code as the gateway reports it.
int SocketErrorFromLookup(int lookupCode);
// "Socket error 10061 (connection refused) on connect" (defined in common/, with
// the meanings of socket_error_meaning.h)
std::string SocketErrorText(int code, const char* operation);

}  // namespace platform
