#include "state/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace state {
namespace {

constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();

TEST(Strings, PosCountsFromOneAndGivesZeroWhenAbsent) {
  struct Case { const char* needle; const char* text; std::size_t expected; };
  const Case cases[] = {
      {"b", "abc", 2}, {"abc", "abc", 1}, {"c", "abcc", 3}, {"x", "abc", 0},
      {"", "abc", 0},  {"abcd", "abc", 0}, {"a", "", 0},    {"B", "abc", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Pos(c.needle, c.text), c.expected) << c.needle << " in " << c.text;
}

TEST(Strings, CopyForgivesOutOfRangeIndexAndCount) {
  struct Case { std::int64_t index; std::int64_t count; const char* expected; };
  const Case cases[] = {
      {1, 2, "ab"},   {2, 100, "bc"}, {3, 1, "c"},     {4, 1, ""},      {0, 2, "ab"},
      {-7, 1, "a"},   {2, 0, ""},     {2, -1, ""},     {Min, Max, "abc"}, {3, Max, "c"},
      {Max, Max, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Copy("abc", c.index, c.count), c.expected) << c.index << "," << c.count;
  EXPECT_EQ(Copy("", 1, 1), "");
}

TEST(Strings, DeleteDoesNothingOutOfRange) {
  struct Case { std::int64_t index; std::int64_t count; const char* expected; };
  const Case cases[] = {
      {2, 1, "ac"}, {1, 3, ""},     {2, 100, "a"},  {3, Max, "ab"}, {0, 1, "abc"},
      {4, 1, "abc"}, {Min, 2, "abc"}, {1, 0, "abc"}, {1, -1, "abc"},
  };
  for (const Case& c : cases) {
    std::string text = "abc";
    Delete(text, c.index, c.count);
    EXPECT_EQ(text, c.expected) << c.index << "," << c.count;
  }
}

TEST(Strings, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("aZ09_\xE9\xC9"), "AZ09_\xE9\xC9");
  EXPECT_EQ(LowerCase("aZ09_\xE9\xC9"), "az09_\xE9\xC9");
  EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
  // The ends of both letter ranges and the bytes beside them.
  EXPECT_EQ(UpperCase("@AZ[`az{"), "@AZ[`AZ{");
  EXPECT_EQ(LowerCase("@AZ[`az{"), "@az[`az{");
  EXPECT_TRUE(SameText("Bob Smith", "bOB sMITH"));
  EXPECT_FALSE(SameText("\xC9va", "\xE9va"));
  EXPECT_FALSE(SameText("bob", "bob "));
  EXPECT_TRUE(StartsWith("PRIVMSG #x", "PRIVMSG"));
  EXPECT_FALSE(StartsWith("privmsg #x", "PRIVMSG"));
  EXPECT_TRUE(StartsWithText("privmsg #x", "PRIVMSG"));
  EXPECT_FALSE(StartsWithText("PRIV", "PRIVMSG"));
  EXPECT_TRUE(StartsWithText("abc", ""));
}

TEST(Strings, ReplaceAllGoesLeftToRightAndDoesNotSearchWhatItPutIn) {
  struct Case { const char* text; const char* from; const char* to; const char* exact; const char* anyCase; };
  const Case cases[] = {
      {"aaa", "aa", "b", "ba", "ba"},
      {"aXa", "a", "aa", "aaXaa", "aaXaa"},
      {"AbAB ab", "ab", "-", "AbAB -", "-- -"},
      {"abc", "", "x", "abc", "abc"},
      {"", "a", "x", "", ""},
      {"<BR>x<br>", "<br>", "\r\n", "<BR>x\r\n", "\r\nx\r\n"},
      {"\xC9\xE9", "\xE9", "e", "\xC9""e", "\xC9""e"},
      {"abab", "ab", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.exact) << c.text;
    EXPECT_EQ(ReplaceAllText(c.text, c.from, c.to), c.anyCase) << c.text;
  }
}

TEST(Strings, TryStrToIntAcceptsDecimalAndBothHexForms) {
  struct Case { const char* text; std::optional<std::int32_t> expected; };
  const Case cases[] = {
      {"$1A0B", 6667},         {"$1a0b", 6667},          {"0x1a0b", 6667},       {"0X1A0B", 6667},
      {"6667", 6667},          {" 12", 12},              {"   -12", -12},        {"+5", 5},
      {"-5", -5},              {"0", 0},                 {"007", 7},             {"-0x10", -16},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$7FFFFFFF", 2147483647}, {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"", std::nullopt},      {" ", std::nullopt},      {"abc", std::nullopt},  {"12a", std::nullopt},
      {"12 ", std::nullopt},   {"0x", std::nullopt},     {"$", std::nullopt},    {"+", std::nullopt},
      {"- 5", std::nullopt},   {"+-5", std::nullopt},    {"\t5", std::nullopt},  {"x10", std::nullopt},
      {"$G", std::nullopt},    {"1.5", std::nullopt},    {"0x0x1", std::nullopt},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"$80000000", std::nullopt},
      {"$FFFFFFFF", std::nullopt},  {"99999999999999999999999", std::nullopt},
      {"0xFFFFFFFFFFFFFFFFFFFF", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(TryStrToInt(std::string("5\0", 2)), std::nullopt);
}

}  // namespace
}  // namespace state
