#pragma once
// String helpers for the whole gateway, on 8-bit text. Positions count from 1,
// as Pascal's Pos, Copy and Delete count them, and out-of-range positions and
// counts are forgiven the same way: they never crash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace state {

// Position of the first needle in text, 0 when none (or when needle is empty).
std::size_t Pos(std::string_view needle, std::string_view text);
// count characters from position index; index < 1 counts from 1, past the end gives "".
std::string Copy(std::string_view text, std::int64_t index, std::int64_t count);
// Removes count characters from position index; out-of-range does nothing.
void Delete(std::string& text, std::int64_t index, std::int64_t count);

// Only a-z and A-Z change; every other byte stays.
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);  // ASCII case ignored
bool StartsWith(std::string_view text, std::string_view prefix);
bool StartsWithText(std::string_view text, std::string_view prefix);  // ASCII case ignored

// Every occurrence, left to right; replaced text is not searched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);  // ASCII case ignored

// Leading blanks, an optional sign, then decimal digits or hexadecimal ones after
// "$" or "0x"; nothing may follow. Anything else, "" included, is not an integer.
// Values outside 32 bits are not integers either.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace state
