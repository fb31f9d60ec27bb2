#pragma once
// Password hashing from the system's crypto library: PBKDF2 with HMAC-SHA-256
// (OpenSSL's libcrypto on Linux, CNG on Windows), and random bytes from the
// system for a salt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The first length bytes of PBKDF2-HMAC-SHA-256 of password and salt after
// iterations rounds; false (key empty) when the system's library refuses.
bool DerivePasswordKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                       std::size_t length, std::string& key);

// count bytes from the system's random generator; false (bytes empty) when it fails.
bool SystemRandomBytes(std::size_t count, std::string& bytes);

}  // namespace platform
