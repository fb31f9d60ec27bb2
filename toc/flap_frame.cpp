// FLAP frames: building outgoing frames and reading the header of incoming ones.

#include <string>
#include <string_view>

#include "toc/flap.h"

namespace toc {

namespace {

constexpr char FlapMarker = '*';
constexpr std::int32_t SequenceLimit = 65535;
// FLAP version 1, then the tag 1 that says the user name follows.
constexpr char SignonFields[] = {0, 0, 0, 1, 0, 1};

void AppendWord(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

std::uint8_t ByteAt(std::string_view buffer, std::size_t index) {
  return static_cast<std::uint8_t>(buffer[index]);
}

void AppendHeader(std::string& frame, std::uint8_t type, std::uint32_t length, std::int32_t& sequence) {
  sequence += 1;
  if (sequence > SequenceLimit) sequence = 0;
  frame.push_back(FlapMarker);
  frame.push_back(static_cast<char>(type));
  AppendWord(frame, static_cast<std::uint32_t>(sequence));
  AppendWord(frame, length);
}

}  // namespace

std::string BuildFlapFrame(std::uint8_t type, const std::string& data, std::int32_t& sequence) {
  const auto dataLength = static_cast<std::uint32_t>(data.size());
  std::string fields;
  std::uint32_t length = dataLength;
  if (type == FlapSignon) {
    fields.assign(SignonFields, sizeof SignonFields);
    AppendWord(fields, dataLength);
    length = dataLength + FlapSignonFieldsSize;
  }

  std::string frame;
  frame.reserve(FlapHeaderSize + fields.size() + data.size());
  AppendHeader(frame, type, length, sequence);
  frame += fields;
  frame += data;
  return frame;
}

std::string BuildCommandFrame(std::string_view command, std::int32_t& sequence) {
  std::string frame;
  frame.reserve(FlapHeaderSize + command.size() + 1);
  AppendHeader(frame, FlapData, static_cast<std::uint32_t>(command.size() + 1), sequence);
  frame += command;
  frame.push_back('\0');
  return frame;
}

TFlapHeader ReadFlapHeader(std::string_view buffer) {
  TFlapHeader header;
  if (buffer.size() < FlapHeaderSize) return header;
  // Byte 0, the marker, is not examined.
  header.Type = ByteAt(buffer, 1);
  header.Sequence = static_cast<std::uint16_t>((ByteAt(buffer, 2) << 8) | ByteAt(buffer, 3));
  header.Length = static_cast<std::uint16_t>((ByteAt(buffer, 4) << 8) | ByteAt(buffer, 5));
  return header;
}

}  // namespace toc
