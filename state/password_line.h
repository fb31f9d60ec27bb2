#pragma once
// The text form of a salted password hash, as the settings file keeps it:
//   pbkdf2-sha256$ITERATIONS$SALT$HASH
// with the salt and the hash in base64 (RFC 4648, with padding) and the
// iterations in decimal. The hash is PBKDF2 with HMAC-SHA-256 of the password
// (its bytes as typed) and the salt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace state {

struct TPasswordLine {
  std::uint32_t Iterations = 0;
  std::string Salt;
  std::string Hash;
};

inline constexpr char PasswordScheme[] = "pbkdf2-sha256";
// What a new line gets.
inline constexpr std::uint32_t DefaultPasswordIterations = 600000;
inline constexpr std::size_t PasswordSaltBytes = 16;
inline constexpr std::size_t PasswordHashBytes = 32;
// What a line read may hold: a count beyond this would stall the gateway at
// every client's check.
inline constexpr std::uint32_t MaxPasswordIterations = 10000000;
inline constexpr std::size_t MinPasswordSaltBytes = 8;
inline constexpr std::size_t MaxPasswordSaltBytes = 256;
inline constexpr std::size_t MinPasswordHashBytes = 16;
inline constexpr std::size_t MaxPasswordHashBytes = 64;

// nullopt for a text that is not of the form, or whose parts are out of bounds.
std::optional<TPasswordLine> ParsePasswordLine(std::string_view text);
std::string FormatPasswordLine(const TPasswordLine& line);

std::string Base64Encode(std::string_view bytes);
// nullopt for text that is not canonical base64 with padding.
std::optional<std::string> Base64Decode(std::string_view text);

// Whether a and b hold the same bytes, in a time that depends on their
// lengths alone, not on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace state
