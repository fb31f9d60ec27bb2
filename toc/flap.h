#pragma once
// The FLAP connection to the TOC server: frames, the one writer of bytes for
// the server, the connection's four handlers and the sign-off.

#include <cstddef>
#include <cstdint>
#include <string>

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

// The whole frame; advances FlapSequence (65535 wraps to 0).
std::string BuildFlapFrame(std::uint8_t type, const std::string& data);
void SendToToc(const std::string& bytes);
void SendTocCommand(const std::string& command);
TFlapHeader ReadFlapHeader(const std::string& buffer);  // needs FlapHeaderSize bytes
void SignOff();

void TocConnected();
void TocDataArrived();
void TocDisconnected();
void TocSocketError(int errorCode, bool& handled);

// Counts every close of the connection, so that a handler which dispatched
// messages can tell whether the connection it served went away meanwhile.
std::uint32_t ConnectionCloseCount();

}  // namespace toc
