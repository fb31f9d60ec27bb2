#include "state/password_line.h"

#include <algorithm>
#include <array>

namespace state {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char Separator = '$';
constexpr std::size_t IterationDigits = 8;  // MaxPasswordIterations has 8

int SextetOf(char c) {
  for (int i = 0; i < 64; ++i) {
    if (Alphabet[i] == c) return i;
  }
  return -1;
}

std::optional<std::uint32_t> ParseIterations(std::string_view text) {
  if (text.empty() || text.size() > IterationDigits || text.front() == '0') return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > MaxPasswordIterations) return std::nullopt;
  return value;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      text += i <= count ? Alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
  }
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    std::size_t padding = 0;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      if (c == '=' && last && i >= 2) {
        ++padding;
        group <<= 6;
        continue;
      }
      const int sextet = SextetOf(c);
      if (sextet < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(sextet);
    }
    const std::size_t count = 3 - padding;
    // Bits that padding leaves over must be zero, so that one text means one value.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
  }
  return bytes;
}

std::optional<TPasswordLine> ParsePasswordLine(std::string_view text) {
  std::array<std::string_view, 4> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != Separator) continue;
    if (count == parts.size()) return std::nullopt;
    parts[count++] = text.substr(start, at - start);
    start = at + 1;
  }
  if (count != parts.size() || parts[0] != PasswordScheme) return std::nullopt;
  const std::optional<std::uint32_t> iterations = ParseIterations(parts[1]);
  std::optional<std::string> salt = Base64Decode(parts[2]);
  std::optional<std::string> hash = Base64Decode(parts[3]);
  if (!iterations || !salt || !hash) return std::nullopt;
  if (salt->size() < MinPasswordSaltBytes || salt->size() > MaxPasswordSaltBytes) return std::nullopt;
  if (hash->size() < MinPasswordHashBytes || hash->size() > MaxPasswordHashBytes) return std::nullopt;
  return TPasswordLine{*iterations, std::move(*salt), std::move(*hash)};
}

std::string FormatPasswordLine(const TPasswordLine& line) {
  return std::string(PasswordScheme) + Separator + std::to_string(line.Iterations) + Separator +
         Base64Encode(line.Salt) + Separator + Base64Encode(line.Hash);
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Every byte is looked at; the differences are gathered, not acted on.
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

}  // namespace state
