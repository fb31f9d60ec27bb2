#pragma once
// The pacing of messages that the user sends to the AIM side within one read
// of the client.

#include <cstdint>

namespace irc {

// The wait after the k-th message of a read: k x k x 500 + 500 ms.
std::uint32_t PacingWait(std::int32_t k);

}  // namespace irc
