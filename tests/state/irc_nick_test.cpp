#include "state/irc_nick.h"

#include <gtest/gtest.h>

#include <string>

#include "state/screen_name.h"

namespace state {
namespace {

TEST(IrcNick, FromAScreenNameKeepsWhatANickHoldsAndNothingThatEndsAPrefix) {
  struct Case { std::string name; const char* nick; };
  const Case cases[] = {
      {"John Doe", "JohnDoe"},
      {"  lead trail  ", "leadtrail"},
      {"x JOIN #evil,#x", "xJOIN_evil__x"},
      {"a!b@c:d", "a_b_c_d"},
      {"john.doe@mac.com", "john_doe_mac_com"},
      {"[ok]_\\`^{|}-9", "[ok]_\\`^{|}-9"},
      {"-dash-", "_dash-"},
      {" -dash", "_dash"},
      {"42", "42"},
      // Letters above ASCII stay, for the client's charset; signs do not.
      {"caf\xE9 \x8A\x9F\xC0\xFF", "caf\xE9\x8A\x9F\xC0\xFF"},
      {"a\x80\xA0\xAB\xD7\xF7\x81" "b", "a______b"},
      {std::string("a\r\nb\0c\x01", 7), "a__b_c_"},
      {"", "_"},
      {"   ", "_"},
      {"~tilde*?", "_tilde__"},
  };
  for (const Case& c : cases) {
    const std::string nick = IrcNickFromScreenName(c.name);
    EXPECT_EQ(nick, c.nick) << c.name;
    // A nick is its own nick: nothing in it is changed again.
    EXPECT_EQ(IrcNickFromScreenName(nick), nick) << c.name;
  }
}

TEST(IrcNick, CutCountsTheBytesEachCharacterTakesInUtf8) {
  const struct {
    std::string Nick;
    std::size_t Width;
    std::string Cut;
  } cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, "abcde"},
      {"abcdef", 0, ""},
      {"caf\xE9s", 5, "caf\xE9"},    // é is two bytes in UTF-8
      {"caf\xE9s", 4, "caf"},         // and is not cut in half
      {"a\x80" "b", 3, "a"},          // the euro sign takes three
      {"a\x80" "b", 4, "a\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutNick(c.Nick, c.Width), c.Cut) << c.Nick << " " << c.Width;
}

TEST(IrcNick, KeyFoldsCaseAndTheBracketsAsIrcDoes) {
  EXPECT_EQ(IrcNickKey("JohnDoe"), "johndoe");
  EXPECT_EQ(IrcNickKey("a[b]c\\d~"), "a{b}c|d^");
  EXPECT_EQ(IrcNickKey("a{b}c|d^"), "a{b}c|d^");
  EXPECT_NE(IrcNickKey("a_b"), IrcNickKey("a-b"));
  EXPECT_EQ(IrcNickKey("\xC9"), "\xC9");
}

TEST(IrcNick, OneUserOneKeyWhicheverSpelling) {
  const char* spellings[] = {"Bob Smith", "bobsmith", "BOB SMITH", " b o b s m i t h"};
  for (const char* spelling : spellings) {
    ASSERT_TRUE(SameScreenName(spelling, spellings[0]));
    EXPECT_EQ(IrcNickKey(IrcNickFromScreenName(spelling)), IrcNickKey(IrcNickFromScreenName(spellings[0])))
        << spelling;
  }
}

}  // namespace
}  // namespace state
