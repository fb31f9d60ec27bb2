// The stored configuration taken apart, changed by the user's commands and
// put together again, as SAVE gives it to the server.

#include <gtest/gtest.h>

#include <string>

#include "toc/stored_config.h"

namespace toctest {
namespace {

TEST(StoredConfig, ReadsGroupsBuddiesAndPrivacyAndWritesThemBack) {
  const toc::TStoredConfig config =
      toc::ParseStoredConfig("m 3\r\nb early\ng Friends\nb Bob Smith\nb carol\ng Empty\ng Work\nb dave\n"
                             "p bob\nd eve\nx unknown\nb \nbad\n");
  EXPECT_EQ(config.Mode, "3");
  ASSERT_EQ(config.Groups.size(), 4u);
  // A buddy before any group line has a group to be saved in.
  EXPECT_EQ(config.Groups[0].Name, "Buddies");
  EXPECT_EQ(config.Groups[1].Buddies, (std::vector<std::string>{"Bob Smith", "carol"}));
  EXPECT_EQ(config.Permitted, std::vector<std::string>{"bob"});
  EXPECT_EQ(config.Denied, std::vector<std::string>{"eve"});
  const std::string text = toc::StoredConfigText(config);
  EXPECT_EQ(text, "m 3\ng Buddies\nb early\ng Friends\nb Bob Smith\nb carol\ng Work\nb dave\np bob\nd eve\n");
  EXPECT_EQ(toc::StoredConfigSize(config), text.size());
}

TEST(StoredConfig, AddedBuddiesGoIntoTheirOwnGroupAndRemovedOnesLeaveEveryGroup) {
  toc::TStoredConfig config = toc::ParseStoredConfig("g Friends\nb Bob Smith\nb carol\ng Work\nb dave\n");
  // Names come normalized: one that a group holds in another spelling stays where it is.
  toc::AddConfigBuddies(config, {"bobsmith", "zed", "amy", "zed"});
  toc::RemoveConfigBuddies(config, {"carol", "dave", "nobody"});
  EXPECT_EQ(toc::StoredConfigText(config), "g Friends\nb Bob Smith\ng Added\nb zed\nb amy\n");
  // A group of that name already there takes them.
  toc::AddConfigBuddies(config, {"kim"});
  toc::RemoveConfigBuddies(config, {"bobsmith"});
  EXPECT_EQ(toc::StoredConfigText(config), "g Added\nb zed\nb amy\nb kim\n");
  EXPECT_EQ(toc::StoredConfigSize(config), toc::StoredConfigText(config).size());
}

}  // namespace
}  // namespace toctest
