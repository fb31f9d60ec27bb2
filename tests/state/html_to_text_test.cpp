#include "state/html_to_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "literal_html_to_text.h"

namespace state {
namespace {

struct Conversion {
  const char* name;
  std::string html;
  std::string text;
};

void ExpectConversions(const std::vector<Conversion>& cases) {
  for (const Conversion& c : cases) {
    EXPECT_EQ(HtmlToText(c.html), c.text) << c.name;
    // The hand-worked result must also be what the rules give read literally.
    EXPECT_EQ(literal::HtmlToText(c.html), c.text) << c.name << " (literal)";
  }
}

TEST(TextBetween, FindsTheFirstStartMarkAndTheFirstEndMarkAfterIt) {
  struct Case { const char* text; const char* start; const char* end; bool withMarks; const char* expected; };
  const Case cases[] = {
      {"aXbYc", "x", "y", true, "XbY"},
      {"aXbYc", "x", "y", false, "b"},
      {"aXbYcXdYe", "x", "y", true, "XbY"},
      {"xy", "x", "y", true, "xy"},
      {"xy", "x", "y", false, ""},
      {"aYbXc", "x", "y", true, ""},        // the end mark only comes before
      {"abc", "x", "c", true, ""},          // no start mark
      {"aXb", "x", "y", true, ""},          // no end mark
      {"ab", "ab", "b", true, ""},          // the end mark is searched after the start mark
      {"<P CLASS=\"a\">x", "<p", ">", true, "<P CLASS=\"a\">"},
      {"< a <b>", "<", ">", true, "< a <b>"},
      {"abc", "", "c", true, ""},
      {"abc", "a", "", true, ""},
      {"", "a", "b", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.start, c.end, c.withMarks), c.expected)
        << c.text << " " << c.start << " " << c.end << " " << c.withMarks;
  }
}

TEST(HtmlToText, BodyLineBreakAndSpaceSteps) {
  ExpectConversions({
      {"upper-case page with body attributes and BR",
       "<HTML><HEAD>head</HEAD><BODY BGCOLOR=\"#ffffff\">one<BR>two</BODY>after</HTML>", "one\r\ntwo"},
      {"text before the body goes", "before<body>in", "in"},
      {"a body tag without its end stays", "before<body", "<body"},
      {"a closing body alone is a tag", "a</BODY>b", "ab"},
      {"source line breaks join words", "one\r\ntwo\rthree\nfour", "onetwothreefour"},
      {"runs of spaces shrink to one", "a  b     c d", "a b c d"},
      {"tabs are not spaces", "a\t\tb", "a\t\tb"},
      {"a line break between spaces", "a \r\n b", "a b"},
      {"plain text stays", "plain text, no marks", "plain text, no marks"},
  });
}

TEST(HtmlToText, BreakDivAndParagraphSteps) {
  ExpectConversions({
      {"br in any case", "a<br>b<BR>c<Br>d", "a\r\nb\r\nc\r\nd"},
      {"br with slash or attribute gives no break", "a<br/>b<br />c<br clear=all>d", "abcd"},
      {"closing div in upper case", "one</DIV>two", "one\r\n\r\ntwo"},
      {"opening div vanishes", "<div>one</div>", "one\r\n\r\n"},
      {"lower-case paragraph, closing one vanishes", "one<p>two</p>three", "one\r\n\r\ntwothree"},
      {"paragraph with attributes", "a<p align=\"left\">b", "a\r\n\r\nb"},
      {"upper-case paragraphs only: no break", "one<P>two</P>three", "onetwothree"},
      {"upper-case tag found first is replaced in any case", "x<P>y<p>z", "x\r\n\r\ny\r\n\r\nz"},
      {"every tag beginning with p counts", "<pre>code</pre><param x>", "\r\n\r\ncode\r\n\r\n"},
      {"different paragraph tags each", "a<p>b<p class=x>c<p>d", "a\r\n\r\nb\r\n\r\nc\r\n\r\nd"},
  });
}

TEST(HtmlToText, TagStepRemovesEveryOtherTag) {
  ExpectConversions({
      {"font tags", "<FONT FACE=\"Arial\" SIZE=2>hi</FONT> there", "hi there"},
      {"a > inside an attribute ends the tag", "a<font title=\"x>y\">b", "ay\">b"},
      {"same tag removed in any case", "<b>x</b><B>y</B>", "xy"},
      {"empty tag", "a<>b", "ab"},
      {"a tag holding another mark", "a < b <i>c</i>", "a c"},
      {"a round that cuts into a longer tag", "<i>x</i> a < b <i>y</i>", "x a < b y"},
  });
}

TEST(HtmlToText, EntitiesAreDecodedInTableOrder) {
  ExpectConversions({
      {"every entity",
       "&#36;&#37;&#187;&aacute;&atilde;&ccedil;&eacute;&ecirc;&iacute;&oacute;&ocirc;&otilde;"
       "&Aacute;&Atilde;&Ccedil;&Eacute;&Ecirc;&Iacute;&Oacute;&Ocirc;&Otilde;&amp;&quot;&lt;&gt;"
       "&nbsp;&copy;&reg;&raquo;&Uacute;&uacute;&uuml;",
       "$%\xBB\xE1\xE3\xE7\xE9\xEA\xED\xF3\xF4\xF5\xC1\xC3\xC7\xC9\xCA\xCD\xD3\xD4\xD5&\"<> \xA9\xAE\xBB\xDA\xFA\xFC"},
      {"nbsp keeps its spaces", "a &nbsp;&nbsp; b", "a    b"},
      {"escaped lt is decoded twice", "&amp;lt;", "<"},
      {"escaped eacute is decoded once", "&amp;eacute;", "&eacute;"},
      {"escaped numeric entity before amp", "&amp;#36;", "&#36;"},
      {"escaped amp", "&amp;amp;", "&amp;"},
      {"escaped nbsp after amp", "x&amp;nbsp;y", "x y"},
      {"unknown entities stay", "&hellip; &#9786; &AMP; &Uuml;", "&hellip; &#9786; &AMP; &Uuml;"},
      {"escaped tag stays a tag", "&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
      {"entity names are exact", "&Amp; &LT;", "&Amp; &LT;"},
  });
}

TEST(HtmlToText, NumericEntitiesBecomeCharactersWhereTheCharsetHoldsThem) {
  struct Case { const char* name; std::string html; std::string bytes; std::string utf8; };
  const Case cases[] = {
      {"decimal", "x&#65;", "xA", "xA"},
      {"hexadecimal in either case", "&#233;&#xE9;&#XE9;&#xe9;", "\xE9\xE9\xE9\xE9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"leading zeros", "&#00065;&#x00041;", "AA", "AA"},
      {"in the range 0x80-0x9F of Windows-1252", "&#8364;&#x2122;", "\x80\x99", "\xE2\x82\xAC\xE2\x84\xA2"},
      {"numbers 128-159 read as Windows-1252", "&#128;&#150;", "\x80\x96", "\xE2\x82\xAC\xE2\x80\x93"},
      {"an undefined Windows-1252 byte stays", "&#129;&#x9D;", "&#129;&#x9D;", "&#129;&#x9D;"},
      {"outside Windows-1252", "&#9786; &#x1F600;", "&#9786; &#x1F600;", "\xE2\x98\xBA \xF0\x9F\x98\x80"},
      {"the largest character", "&#1114111;", "&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"beyond it", "&#1114112;&#x110000;", "&#1114112;&#x110000;", "&#1114112;&#x110000;"},
      {"a huge number", "&#99999999999999999999999999;&#xFFFFFFFFFFFFFFFF41;", "&#99999999999999999999999999;&#xFFFFFFFFFFFFFFFF41;",
       "&#99999999999999999999999999;&#xFFFFFFFFFFFFFFFF41;"},
      {"controls would break the line", "a&#0;&#9;&#10;&#13;&#x0D;&#127;b", "a&#0;&#9;&#10;&#13;&#x0D;&#127;b",
       "a&#0;&#9;&#10;&#13;&#x0D;&#127;b"},
      {"a surrogate", "&#xD800;&#57343;", "&#xD800;&#57343;", "&#xD800;&#57343;"},
      {"malformed", "&#; &#x; &#65 &#65 ; &# 65; &#-65; &#+65; &#x41g; &#a; &#X;", "&#; &#x; &#65 &#65 ; &# 65; &#-65; &#+65; &#x41g; &#a; &#X;",
       "&#; &#x; &#65 &#65 ; &# 65; &#-65; &#+65; &#x41g; &#a; &#X;"},
      {"at the very end", "a&#", "a&#", "a&#"},
      {"side by side", "&#65;&#66;&&#67;&#&#68;", "AB&C&#D", "AB&C&#D"},
      {"an escaped one stays", "&amp;#65;", "&#65;", "&#65;"},
      // Numeric entities come before the table, so a decoded "&" starts a named entity after it.
      {"a decoded ampersand", "&#38;lt; &#38;eacute;", "< \xE9", "< \xC3\xA9"},
      {"an entity tag is text", "&#60;b&#62;x", "<b>x", "<b>x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlToText(c.html), c.bytes) << c.name;
    EXPECT_EQ(literal::HtmlToText(c.html), c.bytes) << c.name << " (literal)";
    EXPECT_EQ(HtmlToText(c.html, TCharset::Utf8), c.utf8) << c.name << " (UTF-8)";
  }
}

TEST(HtmlToText, ForAUtf8ClientTheMessageIsReadAsWindows1252) {
  EXPECT_EQ(HtmlToText("<b>caf\xE9</b> \x80 \x81", TCharset::Utf8), "caf\xC3\xA9 \xE2\x82\xAC \xC2\x81");
  EXPECT_EQ(HtmlToText("&eacute;&copy;&nbsp;&amp;&uuml;", TCharset::Utf8), "\xC3\xA9\xC2\xA9 &\xC3\xBC");
  EXPECT_EQ(HtmlToText("<HTML><BODY>caf&#233;<BR>&#9786;</BODY></HTML>", TCharset::Utf8),
            "caf\xC3\xA9\r\n\xE2\x98\xBA");
}

TEST(HtmlToText, UnclosedTagsStayAndLaterStepsStillRun) {
  ExpectConversions({
      {"a < b", "a < b", "a < b"},
      {"lone mark", "<", "<"},
      {"lone paragraph mark", "<p", "<p"},
      {"unclosed paragraph mark, entity after", "a <p b &amp; c", "a <p b & c"},
      {"unclosed tag after a closed one", "x<b>y <z &lt;", "xy <z <"},
      {"closed paragraph then unclosed one", "a<p>b<p c", "a\r\n\r\nb<p c"},
      {"a mark runs to the next tag's end", "<P x<b>y", "y"},
      {"unclosed upper-case paragraph after a tag", "<b>y<P x", "y<P x"},
      {"unclosed mark then a tag later", "1 < 2 and <b>3</b>", "1 3"},
  });
}

TEST(HtmlToText, OddInputGivesADefinedResult) {
  ExpectConversions({
      {"empty", "", ""},
      {"only a closing mark", ">", ">"},
      {"NUL and 8-bit bytes pass", std::string("a\0b\xFF\x80<i>\x01</i>", 13), std::string("a\0b\xFF\x80\x01", 6)},
  });
  const std::string marks(64 * 1024, '<');
  EXPECT_EQ(HtmlToText(marks), marks);
  std::string paragraphs;
  while (paragraphs.size() < 64 * 1024) paragraphs += "<p";
  EXPECT_EQ(HtmlToText(paragraphs), paragraphs);
  std::string empties;
  while (empties.size() < 64 * 1024) empties += "<>";
  EXPECT_EQ(HtmlToText(empties), "");
}

// Pieces that make the steps meet one another: marks of every step, nested and
// unclosed ones, entities, spaces and line breaks.
std::string RandomHtml(std::mt19937& random, std::size_t pieces) {
  static const char* const Pieces[] = {
      "<", ">", "p", "P", "<p", "<P", "<p>", "<P>", "</p>", "<b>", "<B>", "</b>", "<br>", "<BR>", "<br/>",
      "</div>", "<body", "<BODY x>", "</body>", " ", "  ", "\r\n", "x", "y", "&amp;", "lt;", "&lt;",
      "&gt;", "&nbsp;", "eacute;", "\xE9", "=\">\"", "<i", "</i>", "&#", "&#x", "65;", "e9;", "38;",
      "&#8364;", "&#150;", "\x80", "#",
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(Pieces) - 1);
  std::string html;
  for (std::size_t i = 0; i < pieces; ++i) html += Pieces[pick(random)];
  return html;
}

TEST(HtmlToText, AgreesWithTheStepsReadLiterally) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  for (int i = 0; i < 20000; ++i) {
    const std::string html = RandomHtml(random, length(random));
    const std::string bytes = HtmlToText(html);
    ASSERT_EQ(bytes, literal::HtmlToText(html)) << '"' << html << '"';
    // No piece makes an entity outside Windows-1252, so the client's UTF-8 is the same text.
    ASSERT_EQ(HtmlToText(html, TCharset::Utf8), Windows1252ToUtf8(bytes)) << '"' << html << '"';
  }
}

}  // namespace
}  // namespace state
