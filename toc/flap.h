#pragma once
// FLAP frames: their types, sizes and header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace toc {

inline constexpr std::uint8_t FlapSignon = 1;
inline constexpr std::uint8_t FlapData = 2;
inline constexpr std::uint8_t FlapSignoff = 4;
inline constexpr char FlapOpening[] = "FLAPON\r\n\r\n";
inline constexpr std::size_t FlapHeaderSize = 6;
// Version, tag and name length in front of the name in a sign-on frame.
inline constexpr std::size_t FlapSignonFieldsSize = 8;
// The 16-bit length field bounds the data of one frame.
inline constexpr std::size_t FlapDataLimit = 65535;

struct TFlapHeader {
  std::uint8_t Type = 0;
  std::uint16_t Sequence = 0;
  std::uint16_t Length = 0;
};

// The whole frame; advances sequence first (65535 wraps to 0).
std::string BuildFlapFrame(std::uint8_t type, const std::string& data, std::int32_t& sequence);
// The data frame of a TOC command and its closing NUL, built in one piece.
std::string BuildCommandFrame(std::string_view command, std::int32_t& sequence);
TFlapHeader ReadFlapHeader(std::string_view buffer);  // needs FlapHeaderSize bytes

}  // namespace toc
