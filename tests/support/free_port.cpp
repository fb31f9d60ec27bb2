#include "tests/support/free_port.h"

#include "testing/raw_socket.h"

namespace support {

std::int32_t FreePort() {
  systemtest::TRawSocket probe;
  if (!probe.Bind("0.0.0.0", 0)) return 0;
  const std::int32_t port = probe.LocalPort();
  return port > 0 ? port : 0;
}

}  // namespace support
