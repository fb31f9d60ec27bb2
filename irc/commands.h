#pragma once
// HandleClientLine: the meaning of each complete line from the IRC client.

#include <cstdint>
#include <string>

namespace irc {

// pacingCount belongs to one read event of the client; it starts at -2.
void HandleClientLine(const std::string& line, std::int32_t& pacingCount);

}  // namespace irc
