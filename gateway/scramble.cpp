#include "gateway/scramble.h"

#include <cstdint>

namespace gateway {

namespace {

// tools/scramble_texts.py scrambles with the same key and position factor.
constexpr std::uint8_t ScrambleKey[] = {0x5A, 0xC3, 0x17, 0x8E, 0x29, 0xF4, 0x61, 0xB0,
                                        0x3D, 0x92, 0x4C, 0xE7, 0x05, 0x78, 0xAB, 0xD6};
constexpr std::size_t PositionFactor = 29;

}  // namespace

std::string Unscramble(const unsigned char* bytes, std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    const auto mix = static_cast<std::uint8_t>((i * PositionFactor) & 0xFF);
    text[i] = static_cast<char>(bytes[i] ^ ScrambleKey[i % sizeof ScrambleKey] ^ mix);
  }
  return text;
}

}  // namespace gateway
