#include "state/charset.h"

#include <cstdint>
#include <iterator>

#include "state/strings.h"

namespace state {

namespace {

constexpr char32_t MaxCharacter = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;

// The characters of bytes 0x80-0x9F; the rest of Windows-1252 is Latin-1.
constexpr char32_t Range80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }
constexpr bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// The well-formed sequence at pos, its length in length; nullopt when the byte
// at pos begins none (overlong forms, surrogates, beyond U+10FFFF, cut short).
std::optional<char32_t> DecodeAt(std::string_view text, std::size_t pos, std::size_t& length) {
  const std::uint8_t lead = Byte(text[pos]);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  std::size_t count;
  char32_t value;
  std::uint8_t low = 0x80;   // the range of the second byte, which rules out
  std::uint8_t high = 0xBF;  // overlong forms, surrogates and too large values
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < count) return std::nullopt;
  const std::uint8_t second = Byte(text[pos + 1]);
  if (second < low || second > high) return std::nullopt;
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint8_t next = Byte(text[pos + i]);
    if (!IsContinuation(next)) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  length = count;
  return value;
}

}  // namespace

std::optional<TCharset> ParseCharset(std::string_view value) {
  if (value.empty()) return TCharset::None;
  if (SameText(value, "UTF-8") || SameText(value, "UTF8")) return TCharset::Utf8;
  return std::nullopt;
}

char32_t Windows1252Character(char byte) {
  const std::uint8_t b = Byte(byte);
  if (b >= 0x80 && b <= 0x9F) return Range80To9F[b - 0x80];
  return b;
}

std::optional<char> Windows1252Byte(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return static_cast<char>(character);
  for (std::size_t i = 0; i < std::size(Range80To9F); ++i) {
    if (Range80To9F[i] == character) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

std::size_t Utf8Length(char byte) {
  const char32_t c = Windows1252Character(byte);
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c > MaxCharacter || (c >= FirstSurrogate && c <= LastSurrogate)) return;
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t length = 1;
    const std::optional<char32_t> character = DecodeAt(text, pos, length);
    if (!character) {
      result.push_back(text[pos]);
    } else if (const std::optional<char> byte = Windows1252Byte(*character)) {
      result.push_back(*byte);
    } else {
      result += "&#" + std::to_string(static_cast<std::uint32_t>(*character)) + ";";
    }
    pos += length;
  }
  return result;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) AppendUtf8(result, Windows1252Character(c));
  return result;
}

std::string FromClientCharset(std::string_view text, TCharset charset) {
  return charset == TCharset::Utf8 ? Utf8ToWindows1252(text) : std::string(text);
}

std::string ToClientCharset(std::string_view text, TCharset charset) {
  return charset == TCharset::Utf8 ? Windows1252ToUtf8(text) : std::string(text);
}

}  // namespace state
