// Lines to the client within 512 bytes: the edges of the cut, characters that
// straddle it, blanks, actions, and lines that are cut rather than split.

#include "irc/line_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "irc/limits.h"

namespace irc {
namespace {

const std::string Head = ":bob-AIM!bob@aim.toc.gateway PRIVMSG alice :";
const std::size_t Room = ClientLineLimit - 2 - (Head.size());  // text bytes that fit one line

std::string Texts(const std::vector<std::string>& lines, const std::string& head, const std::string& joint) {
  std::string text;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size() + 2, ClientLineLimit) << line;
    EXPECT_EQ(line.compare(0, head.size(), head), 0) << line;
    if (!text.empty()) text += joint;
    text += line.substr(head.size());
  }
  return text;
}

TEST(LineFit, TheEdgesOf512BytesWithCrLf) {
  const struct {
    std::size_t Line;  // bytes with CR LF
    std::size_t Lines;
  } cases[] = {{511, 1}, {512, 1}, {513, 2}, {2 * 512 - 1, 3}};
  for (const auto& c : cases) {
    const std::string text(c.Line - 2 - (Head.size()), 'x');
    const auto lines = FitClientLine(Head + text, true, ClientLineLimit);
    EXPECT_EQ(lines.size(), c.Lines) << c.Line;
    // No blank to cut at: the pieces join to the whole text.
    EXPECT_EQ(Texts(lines, Head, ""), text) << c.Line;
    EXPECT_EQ(lines.front().size(), std::min(c.Line - 2, ClientLineLimit - 2)) << c.Line;
  }
}

TEST(LineFit, AUtf8CharacterThatStraddlesTheCutGoesWhole) {
  // "é" is two bytes, "€" three, "😀" four; each is put where its last byte is the one past the cut.
  for (const std::string character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t before = 1; before < character.size(); ++before) {
      const std::string text = std::string(Room - before, 'a') + character + "bcd";
      const auto lines = FitClientLine(Head + text, true, ClientLineLimit);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], Head + std::string(Room - before, 'a')) << before;
      EXPECT_EQ(lines[1], Head + character + "bcd") << before;
    }
    // Ending exactly at the cut, it stays in the first line.
    const std::string text = std::string(Room - character.size(), 'a') + character + "b";
    const auto lines = FitClientLine(Head + text, true, ClientLineLimit);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Head + "b");
  }
  // In the 8-bit passthrough every byte is a character: cut where the room ends.
  const std::string text = std::string(Room - 1, 'a') + "\xC3\xA9";
  const auto lines = FitClientLine(Head + text, false, ClientLineLimit);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), ClientLineLimit - 2);
  EXPECT_EQ(lines[1], Head + std::string("\xA9"));
}

TEST(LineFit, TextIsCutAtTheLastBlankThatFitsAndTheBlankGoes) {
  const struct {
    std::size_t Blank;  // where the blank stands in the text
    std::string First;
    std::size_t Lines;
  } cases[] = {
      {Room, std::string(Room, 'a'), 2},          // the blank right behind the room: not carried
      {Room - 1, std::string(Room - 1, 'a'), 2},  // the last byte of the room
      {10, std::string(10, 'a'), 3},              // far back, but the only one
  };
  for (const auto& c : cases) {
    std::string text(Room + 20, 'a');
    text[c.Blank] = ' ';
    const auto lines = FitClientLine(Head + text, true, ClientLineLimit);
    ASSERT_EQ(lines.size(), c.Lines) << c.Blank;
    EXPECT_EQ(lines[0], Head + c.First) << c.Blank;
    // The blank alone goes; the rest, cut at no blank, joins as it was.
    const std::string rest = Texts(std::vector<std::string>(lines.begin() + 1, lines.end()), Head, "");
    EXPECT_EQ(lines[0].substr(Head.size()) + " " + rest, text) << c.Blank;
  }
  // Many words: every piece but the last full of words, none lost.
  std::string words;
  while (words.size() < 8000) words += "word" + std::to_string(words.size()) + " ";
  words.pop_back();
  const auto lines = FitClientLine(Head + words, true, ClientLineLimit);
  EXPECT_EQ(lines.size(), 18u);
  EXPECT_EQ(Texts(lines, Head, " "), words);
}

TEST(LineFit, AnActionStaysAnActionInEveryPiece) {
  const std::string head = ":bob-AIM!bob@aim.toc.gateway PRIVMSG #CONTACT_LIST :";
  const std::string inner(1200, 'z');
  const auto lines = FitClientLine(head + "\001ACTION " + inner + "\001", true, ClientLineLimit);
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size() + 2, ClientLineLimit);
    const std::string text = line.substr(head.size());
    ASSERT_EQ(text.substr(0, 8), "\001ACTION ");
    ASSERT_EQ(text.back(), '\001');
    joined += text.substr(8, text.size() - 9);
  }
  EXPECT_EQ(joined, inner);
}

TEST(LineFit, OtherLinesAreCutAndBreaksNeverPass) {
  // A topic or a numeric is one line: cut, not split, and not inside a character.
  const std::string topic = ":PelmoTOC TOPIC #room :" + std::string(600, 'a');
  EXPECT_EQ(FitClientLine(topic, true, ClientLineLimit), std::vector<std::string>{topic.substr(0, 510)});
  const std::string numeric = ":PelmoTOC 332 alice #room :" + std::string(482, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(FitClientLine(numeric, true, ClientLineLimit), std::vector<std::string>{numeric.substr(0, 509)});
  // Short lines pass as they are, less their CR, LF and NUL.
  EXPECT_EQ(FitClientLine(std::string(":a PRIVMSG b :x\r\ny\0z", 21), true, ClientLineLimit), std::vector<std::string>{":a PRIVMSG b :xyz"});
  // The prefix counts: a head too long for any text makes the line cut.
  const std::string head = ":" + std::string(490, 'n') + " PRIVMSG alice :";
  EXPECT_EQ(FitClientLine(head + "hello world", true, ClientLineLimit), std::vector<std::string>{(head + "hello world").substr(0, 510)});
}

}  // namespace
}  // namespace irc
