// What a TOC command may carry: clean bytes, normal names, and text and name
// lists cut to the server's 2048-byte limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toc/command_text.h"
#include "toc/commands.h"

namespace {

using TPieces = std::vector<std::string>;

TEST(CommandText, DropsNulAndControlBytesAndNamesTakeTheirNormalForm) {
  EXPECT_EQ(toc::CleanArgumentText(std::string("he\0llo\x01\r\n\tx\x7F\xE9", 13)), "hello\tx\xE9");
  EXPECT_EQ(toc::CleanScreenName("Bob Smith"), "bobsmith");
  EXPECT_EQ(toc::CleanScreenName(std::string("ev\0il", 5)), "evil");
  // Nothing that would need quoting, since names go out unquoted.
  EXPECT_EQ(toc::CleanScreenName("a\"b\\c{d}$"), "abcd");
  EXPECT_EQ(toc::CleanScreenNames({"Bob", "", "\x01", "CAROL x"}), (TPieces{"bob", "carolx"}));
}

struct TCutCase {
  const char* Name;
  std::string Text;
  std::size_t Budget;
  TPieces Pieces;
};

TEST(CommandText, CutsAtABlankNearTheEndAndNeverInsideMarkup) {
  const TCutCase cases[] = {
      {"fits", "hello world", 13, {"hello world"}},
      {"at the blank", "hello world", 12, {"hello", "world"}},
      {"no blank: hard cut", "abcdefghij", 6, {"abcd", "efgh", "ij"}},
      {"escapes count double", "a{b}c", 6, {"a{b", "}c"}},
      {"entity whole", "abc&amp;def", 8, {"abc", "&amp;d", "ef"}},
      {"tag whole", "ab<BR>cd", 7, {"ab", "<BR>c", "d"}},
      {"blank in a tag", "x <font color=red>y", 20, {"x", "<font color=red>y"}},
      {"utf-8 whole", "ab\xC3\xA9\xC3\xA9", 5, {"ab", "\xC3\xA9", "\xC3\xA9"}},
      {"empty", "", 10, {}},
  };
  for (const TCutCase& c : cases) {
    EXPECT_EQ(toc::CutText(c.Text, c.Budget), c.Pieces) << c.Name;
    for (const std::string& piece : toc::QuotedPieces(c.Text, c.Budget)) {
      EXPECT_LE(piece.size(), c.Budget) << c.Name;
    }
  }
}

TEST(CommandText, LongTextKeepsEveryWordInOrderAndEachPieceFits) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += (i == 0 ? "" : " ") + std::string("w{") + std::to_string(i) + "}";
  const std::size_t budget = toc::QuotedBudget(sizeof "toc_send_im bob " - 1);
  const TPieces quoted = toc::QuotedPieces(text, budget);
  ASSERT_GT(quoted.size(), 3u);
  std::string joined;
  for (const std::string& piece : toc::CutText(text, budget)) joined += (joined.empty() ? "" : " ") + piece;
  EXPECT_EQ(joined, text);
  for (const std::string& piece : quoted) {
    EXPECT_LE(("toc_send_im bob " + piece).size() + 1, toc::TocCommandLimit);
    // Each quoted piece ends on its closing quote, not on an escape's backslash.
    EXPECT_NE(piece[piece.size() - 2], '\\');
  }
  EXPECT_EQ(quoted.front(), toc::TocQuote(toc::CutText(text, budget).front()));
}

TEST(CommandText, NameListsGoAsFewCommandsAsTheLimitAllows) {
  EXPECT_TRUE(toc::NameListCommands("toc_add_buddy", {}).empty());
  EXPECT_EQ(toc::NameListCommands("toc_add_buddy", {"a", "b"}), (TPieces{"toc_add_buddy a b"}));

  // 13 + 1 + 2033 + NUL = 2048 fits exactly; one byte more does not.
  const std::string longest(2033, 'n');
  EXPECT_EQ(toc::NameListCommands("toc_add_buddy", {longest, "x"}),
            (TPieces{"toc_add_buddy " + longest, "toc_add_buddy x"}));
  EXPECT_EQ(toc::NameListCommands("toc_add_buddy", {longest + "n", "x"}), (TPieces{"toc_add_buddy x"}));

  TPieces names;
  for (int i = 0; i < 1000; ++i) names.push_back("name" + std::to_string(i));
  const TPieces commands = toc::NameListCommands("toc_add_deny", names);
  TPieces sent;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    EXPECT_LE(commands[i].size() + 1, toc::TocCommandLimit);
    // Full but for less than one more " nameNNN".
    if (i + 1 < commands.size()) {
      EXPECT_GT(commands[i].size() + 1 + 8, toc::TocCommandLimit) << i;
    }
    sent.push_back(commands[i].substr(sizeof "toc_add_deny " - 1));
  }
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : " ") + name;
  std::string joined;
  for (const std::string& part : sent) joined += (joined.empty() ? "" : " ") + part;
  EXPECT_EQ(joined, all);
}

}  // namespace
