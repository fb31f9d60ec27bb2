#include "state/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace state {
namespace {

// Readable escapes of a byte string for failure messages.
std::string Shown(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      text.push_back(c);
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      text += std::string("\\x") + Hex[b >> 4] + Hex[b & 15];
    }
  }
  return text;
}

TEST(Charset, Utf8BecomesWindows1252WithEntitiesForTheRest) {
  struct Case { const char* name; std::string utf8; std::string cp1252; };
  const Case cases[] = {
      {"ASCII", "plain text 123 ~", "plain text 123 ~"},
      {"Latin-1", "caf\xC3\xA9 \xC3\x9C\xC3\xBF \xC2\xA0", "caf\xE9 \xDC\xFF \xA0"},
      {"the range 0x80-0x9F",
       "\xE2\x82\xAC\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1\xCB\x86\xE2\x80\xB0"
       "\xC5\xA0\xE2\x80\xB9\xC5\x92\xC5\xBD\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2"
       "\xE2\x80\x93\xE2\x80\x94\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC5\xBE\xC5\xB8",
       "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
      {"the undefined bytes' controls", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},
      {"other controls of that range", "\xC2\x80\xC2\x9F", "&#128;&#159;"},
      {"outside Windows-1252", "\xE2\x98\xBA \xC4\x80 \xF0\x9F\x98\x80", "&#9786; &#256; &#128512;"},
      {"typed in an IRC client", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA", "caf\xE9 \x80 &#9786;"},
      {"a name with a non-ASCII letter", "Jos\xC3\xA9", "Jos\xE9"},
      {"entities typed are text", "&#65; &amp; &#x263A;", "&#65; &amp; &#x263A;"},
      {"NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      // Bytes that begin no well-formed sequence are Windows-1252 already.
      {"a Latin-1 byte", "caf\xE9!", "caf\xE9!"},
      {"a lone continuation byte", "\x80x\xBF", "\x80x\xBF"},
      {"a sequence cut short by its end", "ab\xE2\x82", "ab\xE2\x82"},
      {"a sequence cut short by ASCII", "\xE2\x82x\xC3", "\xE2\x82x\xC3"},
      {"a lead byte before a valid one", "\xE2\xC3\xA9", "\xE2\xE9"},
      {"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80", "\xF4\x90\x80\x80\xF5\x80\x80\x80"},
      {"the largest character", "\xF4\x8F\xBF\xBF", "&#1114111;"},
      {"bytes that UTF-8 never uses", "\xFE\xFF", "\xFE\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(Utf8ToWindows1252(c.utf8)), Shown(c.cp1252)) << c.name;
  }
}

TEST(Charset, Windows1252BecomesUtf8) {
  struct Case { const char* name; std::string cp1252; std::string utf8; };
  const Case cases[] = {
      {"ASCII", "plain ~", "plain ~"},
      {"Latin-1", "caf\xE9 \xA0\xFF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
      {"the range 0x80-0x9F", "\x80\x85\x8A\x96\x99\x9F", "\xE2\x82\xAC\xE2\x80\xA6\xC5\xA0\xE2\x80\x93\xE2\x84\xA2\xC5\xB8"},
      {"an undefined byte", "\x81\x9D", "\xC2\x81\xC2\x9D"},
      {"a name with a non-ASCII letter", "Jos\xE9", "Jos\xC3\xA9"},
      {"entities stay text", "&#9786; &eacute;", "&#9786; &eacute;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(Windows1252ToUtf8(c.cp1252)), Shown(c.utf8)) << c.name;
}

TEST(Charset, EveryByteSurvivesTheWayThereAndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Shown(Utf8ToWindows1252(Windows1252ToUtf8(all))), Shown(all));
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    EXPECT_EQ(Windows1252Byte(Windows1252Character(byte)), byte) << b;
  }
  // No other character claims a byte: 256 characters in all.
  int count = 0;
  for (char32_t c = 0; c < 0x10000; ++c) count += Windows1252Byte(c).has_value() ? 1 : 0;
  EXPECT_EQ(count, 256);
}

TEST(Charset, AppendUtf8WritesEachLengthAndSkipsWhatIsNoCharacter) {
  struct Case { char32_t character; std::string utf8; };
  const Case cases[] = {
      {U'A', "A"},         {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0xD800, ""}, {0xDFFF, ""}, {0x110000, ""}, {0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    AppendUtf8(text, c.character);
    EXPECT_EQ(Shown(text), Shown(c.utf8)) << static_cast<unsigned long>(c.character);
  }
}

TEST(Charset, TheSettingNamesNoneOrUtf8) {
  EXPECT_EQ(ParseCharset(""), TCharset::None);
  EXPECT_EQ(ParseCharset("UTF-8"), TCharset::Utf8);
  EXPECT_EQ(ParseCharset("utf-8"), TCharset::Utf8);
  EXPECT_EQ(ParseCharset("Utf8"), TCharset::Utf8);
  for (const char* other : {"latin1", "UTF-16", "UTF-8 ", "UTF", "none"}) {
    EXPECT_EQ(ParseCharset(other), std::nullopt) << other;
  }
}

TEST(Charset, WithoutACharsetEveryBytePasses) {
  const std::string mixed = "caf\xC3\xA9 \xE9 \x80 \xFF&#9786;";
  EXPECT_EQ(FromClientCharset(mixed, TCharset::None), mixed);
  EXPECT_EQ(ToClientCharset(mixed, TCharset::None), mixed);
  EXPECT_EQ(Shown(FromClientCharset("caf\xC3\xA9", TCharset::Utf8)), "caf\\xE9");
  EXPECT_EQ(Shown(ToClientCharset("caf\xE9", TCharset::Utf8)), "caf\\xC3\\xA9");
}

}  // namespace
}  // namespace state
