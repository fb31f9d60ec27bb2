// PBKDF2-HMAC-SHA-256 from the system's crypto library against published
// vectors, and the system's random bytes.

#include "platform/password_hash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    text += digits;
  }
  return text;
}

TEST(PasswordHash, Pbkdf2HmacSha256GivesThePublishedVectors) {
  const struct {
    const char* Password;
    const char* Salt;
    std::uint32_t Iterations;
    std::size_t Length;
    const char* Key;
  } cases[] = {
      // RFC 7914, section 11.
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd"
       "509112041d3a19783"},
      {"Password", "NaCl", 80000, 64,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d07"
       "8478f62b397f33c8d"},
      // The SHA-256 counterparts of RFC 6070's vectors.
      {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
  };
  for (const auto& c : cases) {
    std::string key;
    ASSERT_TRUE(platform::DerivePasswordKey(c.Password, c.Salt, c.Iterations, c.Length, key)) << c.Password;
    EXPECT_EQ(Hex(key), c.Key) << c.Password << " " << c.Iterations;
  }
  // A NUL inside the password and the salt is part of them.
  std::string key;
  ASSERT_TRUE(platform::DerivePasswordKey(std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, key));
  EXPECT_EQ(Hex(key), "89b69d0516f829893c696226650a8687");
}

TEST(PasswordHash, NoRoundsOrNoLengthIsRefused) {
  std::string key = "old";
  EXPECT_FALSE(platform::DerivePasswordKey("p", "salt", 0, 32, key));
  EXPECT_TRUE(key.empty());
  EXPECT_FALSE(platform::DerivePasswordKey("p", "salt", 1, 0, key));
}

TEST(PasswordHash, TheSystemGivesRandomBytes) {
  std::string first;
  std::string second;
  ASSERT_TRUE(platform::SystemRandomBytes(16, first));
  ASSERT_TRUE(platform::SystemRandomBytes(16, second));
  EXPECT_EQ(first.size(), 16u);
  EXPECT_NE(first, second);
  EXPECT_NE(first, std::string(16, '\0'));
}

}  // namespace
