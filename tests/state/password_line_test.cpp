#include "state/password_line.h"

#include <gtest/gtest.h>

#include <string>

namespace state {
namespace {

TEST(PasswordLine, Base64IsRfc4648WithPaddingAndOnlyItsCanonicalFormReads) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes) << text;
  }
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "=Zm9", "Zg==Zg==", "Zm-_"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
}

TEST(PasswordLine, ALineReadsBackAsWrittenAndAnythingElseIsNoLine) {
  const TPasswordLine line{600000, std::string(16, '\x11'), std::string(32, '\x22')};
  const std::string text = FormatPasswordLine(line);
  EXPECT_EQ(text, "pbkdf2-sha256$600000$EREREREREREREREREREREQ==$IiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiI=");
  const auto read = ParsePasswordLine(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Iterations, 600000u);
  EXPECT_EQ(read->Salt, line.Salt);
  EXPECT_EQ(read->Hash, line.Hash);

  const std::string salt = "ERERERERERE=";                                // 8 bytes, the least
  const std::string hash = "IiIiIiIiIiIiIiIiIiIiIg==";                    // 16 bytes, the least
  EXPECT_TRUE(ParsePasswordLine("pbkdf2-sha256$1$" + salt + "$" + hash).has_value());
  EXPECT_TRUE(ParsePasswordLine("pbkdf2-sha256$10000000$" + salt + "$" + hash).has_value());
  const std::string bads[] = {
           std::string(),
           "hunter2",                                                    // a password, not its hash
           "pbkdf2-sha1$1000$" + salt + "$" + hash,                        // another scheme
           "PBKDF2-SHA256$1000$" + salt + "$" + hash,
           "pbkdf2-sha256$0$" + salt + "$" + hash,                         // no rounds
           "pbkdf2-sha256$10000001$" + salt + "$" + hash,                  // beyond the bound
           "pbkdf2-sha256$0100$" + salt + "$" + hash,
           "pbkdf2-sha256$-5$" + salt + "$" + hash,
           "pbkdf2-sha256$99999999999$" + salt + "$" + hash,
           "pbkdf2-sha256$1000$EREREREREQ==$" + hash,                      // a salt of 7 bytes
           "pbkdf2-sha256$1000$" + salt + "$IiIiIiIiIiIiIiIiIiIi",         // a hash of 15 bytes
           "pbkdf2-sha256$1000$" + salt + "$" + hash + "$",                // a part too many
           "pbkdf2-sha256$1000$" + salt,                                   // parts missing
           "pbkdf2-sha256$1000$" + salt + "$" + hash + " ",
  };
  for (const std::string& bad : bads) {
    EXPECT_FALSE(ParsePasswordLine(bad).has_value()) << bad;
  }
}

TEST(PasswordLine, SameSecretComparesEveryByte) {
  EXPECT_TRUE(SameSecret("", ""));
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  EXPECT_FALSE(SameSecret("abc", "xbc"));
  EXPECT_FALSE(SameSecret("abc", "ab"));
  EXPECT_FALSE(SameSecret(std::string("a\0", 2), "a"));
}

}  // namespace
}  // namespace state
