#pragma once
// The library's own text scrambling: a keyed XOR mixed with the position, so
// that the plugin's texts are not plain strings in the library.

#include <cstddef>
#include <string>

namespace gateway {

std::string Unscramble(const unsigned char* bytes, std::size_t size);

}  // namespace gateway
