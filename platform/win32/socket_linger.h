#pragma once
// What a closed connection still owed its peer: sent in the background, as a
// closed Windows socket still sends what it had taken. Private to the backend.

#include <string>

#include "windows_api.h"

namespace platform {

// Takes over the socket: sends bytes when writable, then closes it; closes it
// anyway on an error or after LingerTimeoutMs.
void LingerAndClose(SOCKET socket, std::string bytes);

}  // namespace platform
