#include "messenger/hash_password.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/password_hash.h"
#include "state/password_line.h"

namespace {

TEST(HashPassword, EachSettingHasAFreshSaltAndMatchesOnlyItsPassword) {
  std::string first;
  std::string second;
  std::string error;
  ASSERT_TRUE(messenger::HashPasswordSetting("p\xC3\xA4ss word", first, error)) << error;
  ASSERT_TRUE(messenger::HashPasswordSetting("p\xC3\xA4ss word", second, error)) << error;
  const std::string key = "ClientPassword=";
  ASSERT_EQ(first.compare(0, key.size(), key), 0);
  const auto one = state::ParsePasswordLine(first.substr(key.size()));
  const auto two = state::ParsePasswordLine(second.substr(key.size()));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->Iterations, state::DefaultPasswordIterations);
  EXPECT_EQ(one->Salt.size(), state::PasswordSaltBytes);
  EXPECT_NE(one->Salt, two->Salt);
  EXPECT_NE(one->Hash, two->Hash);
  std::string derived;
  ASSERT_TRUE(platform::DerivePasswordKey("p\xC3\xA4ss word", one->Salt, one->Iterations, 32, derived));
  EXPECT_EQ(derived, one->Hash);
  ASSERT_TRUE(platform::DerivePasswordKey("p\xC3\xA4ss Word", one->Salt, one->Iterations, 32, derived));
  EXPECT_NE(derived, one->Hash);

  EXPECT_FALSE(messenger::HashPasswordSetting("", first, error));
  EXPECT_EQ(error, "the password is empty");
}

}  // namespace
