#include "local_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <unordered_map>

namespace platform {
namespace {

// Never destroyed, as the loop: sockets in other modules' statics may still
// close while the process exits.
std::unordered_map<std::int32_t, int>& Held() {
  static auto* held = new std::unordered_map<std::int32_t, int>;
  return *held;
}

}  // namespace

void HoldLocalPort(std::int32_t port) {
  if (port > 0) ++Held()[port];
}

void ReleaseLocalPort(std::int32_t port) {
  auto it = Held().find(port);
  if (it != Held().end() && --it->second <= 0) Held().erase(it);
}

bool LocalPortHeld(std::int32_t port) { return port > 0 && Held().count(port) > 0; }

std::int32_t LocalPortOf(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

}  // namespace platform
