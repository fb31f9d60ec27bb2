#pragma once
// What a Windows Sockets error number means, in a few words, for a user who
// is told the number ("host not found" for 11001).

#include <string>

namespace platform {

// Empty for a number that it does not know.
std::string SocketErrorMeaning(int code);

}  // namespace platform
