#include "socket_errors.h"

#include "platform/socket.h"

namespace platform {

int SocketErrorFromLookup(int lookupCode) {
  return lookupCode == wsa::TryAgain ? wsa::TryAgain : wsa::HostNotFound;
}

}  // namespace platform
