#pragma once
// The TCP ports that this process holds (listeners and both ends of its
// connections), so that a write can tell whether its peer is in this same
// process and its loop must look again. Private to the backend.

#include <cstdint>

namespace platform {

void HoldLocalPort(std::int32_t port);
void ReleaseLocalPort(std::int32_t port);
bool LocalPortHeld(std::int32_t port);
// The local port of a socket, 0 when it has none.
std::int32_t LocalPortOf(int fd);

}  // namespace platform
