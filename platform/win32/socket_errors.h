#pragma once
// The text of an ESocketError for a Windows Sockets number. Private to the backend.

#include <string>

namespace platform {

// A failed lookup's code (getaddrinfo's, or an asynchronous lookup's) as the gateway reports it.
int SocketErrorFromLookup(int lookupCode);
// "Socket error 10061 (connection refused) on connect"
std::string SocketErrorText(int code, const char* operation);

}  // namespace platform
