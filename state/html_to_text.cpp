#include "state/html_to_text.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "state/strings.h"
#include "state/tag_replacement.h"
#include "state/vbasic.h"

namespace state {

namespace {

constexpr std::string_view BodyStart = "<body";
constexpr std::string_view BodyEnd = "</body>";
constexpr char TagEnd = '>';
constexpr std::string_view LineBreakTag = "<br>";
constexpr std::string_view DivEnd = "</div>";
constexpr std::string_view LineBreak = "\r\n";
constexpr std::string_view ParagraphBreak = "\r\n\r\n";

constexpr TTagRule ParagraphTags{"<p", ParagraphBreak, true};
constexpr TTagRule OtherTags{"<", "", false};

struct TEntity {
  std::string_view Name;
  char Character;  // Latin-1
};

// Decoded one entry after the other, in this order: "&amp;lt;" thus becomes "<"
// while "&amp;eacute;" stays "&eacute;". Numeric entities ("&#36;" and the like)
// come first of all, before this table.
constexpr TEntity Entities[] = {
    {"&aacute;", '\xE1'},  {"&atilde;", '\xE3'},  {"&ccedil;", '\xE7'},  {"&eacute;", '\xE9'},
    {"&ecirc;", '\xEA'},   {"&iacute;", '\xED'},  {"&oacute;", '\xF3'},  {"&ocirc;", '\xF4'},
    {"&otilde;", '\xF5'},  {"&Aacute;", '\xC1'},  {"&Atilde;", '\xC3'},  {"&Ccedil;", '\xC7'},
    {"&Eacute;", '\xC9'},  {"&Ecirc;", '\xCA'},   {"&Iacute;", '\xCD'},  {"&Oacute;", '\xD3'},
    {"&Ocirc;", '\xD4'},   {"&Otilde;", '\xD5'},  {"&amp;", '&'},        {"&quot;", '"'},
    {"&lt;", '<'},         {"&gt;", '>'},         {"&nbsp;", ' '},       {"&copy;", '\xA9'},
    {"&reg;", '\xAE'},     {"&raquo;", '\xBB'},   {"&Uacute;", '\xDA'},  {"&uacute;", '\xFA'},
    {"&uuml;", '\xFC'},
};

constexpr std::string_view NumericStart = "&#";
constexpr char32_t MaxCharacter = 0x10FFFF;

// Only what lies inside the body; the rest of the page goes.
std::string TakeBody(std::string_view html) {
  const std::string lower = LowerCase(html);
  const std::size_t bodyStart = lower.find(BodyStart);
  if (bodyStart == std::string::npos) return std::string(html);
  std::size_t start = bodyStart;
  // A body tag without its ">" stays, for the tag step to deal with.
  const std::size_t tagEnd = lower.find(TagEnd, bodyStart);
  if (tagEnd != std::string::npos) start = tagEnd + 1;
  std::size_t end = lower.find(BodyEnd, start);
  if (end == std::string::npos) end = html.size();
  return std::string(html.substr(start, end - start));
}

std::string RemoveLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') result.push_back(c);
  }
  return result;
}

// Without a tag or an entity, the line breaks go and each run of spaces
// becomes one, in one pass: what RemoveLineBreaks and CollapseSpaces give.
std::string PlainTextToText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == ' ' && !result.empty() && result.back() == ' ') continue;
    result.push_back(c);
  }
  return result;
}

// Replacing every pair of spaces until none is left comes to one space per run.
std::string CollapseSpaces(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !result.empty() && result.back() == ' ') continue;
    result.push_back(c);
  }
  return result;
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The numeric entity at pos ("&#" digits ";" or "&#x" hex digits ";"), its
// length in length; nullopt for none or a number beyond U+10FFFF.
std::optional<char32_t> NumericEntityAt(std::string_view text, std::size_t pos, std::size_t& length) {
  std::size_t at = pos + NumericStart.size();
  const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
  if (hex) ++at;
  const std::size_t digits = at;
  std::uint32_t value = 0;
  int digit;
  while (at < text.size() && (digit = DigitValue(text[at], hex)) >= 0) {
    // Past the largest character the value only needs to stay too large.
    if (value <= MaxCharacter) value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    ++at;
  }
  if (at == digits || at >= text.size() || text[at] != ';' || value > MaxCharacter) return std::nullopt;
  length = at + 1 - pos;
  return static_cast<char32_t>(value);
}

// The character that a numeric entity stands for, when it is text: a control
// character (a line break could end the IRC line early) or a surrogate is not.
// Numbers 128-159 are the Windows-1252 characters of those bytes, as browsers
// read them.
std::optional<char32_t> EntityCharacter(char32_t value) {
  if (value >= 0x80 && value <= 0x9F) value = Windows1252Character(static_cast<char>(value));
  if (value < 0x20 || (value >= 0x7F && value <= 0x9F) || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

// Appends c in the client's charset; false when that charset has no such character.
bool AppendCharacter(std::string& text, char32_t c, TCharset charset) {
  if (charset == TCharset::Utf8) {
    AppendUtf8(text, c);
    return true;
  }
  const std::optional<char> byte = Windows1252Byte(c);
  if (byte) text.push_back(*byte);
  return byte.has_value();
}

// One pass, left to right: a character that an entity puts in is not read again here.
std::string DecodeNumericEntities(std::string_view text, TCharset charset) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  std::size_t found = text.find(NumericStart);
  while (found != std::string_view::npos) {
    std::size_t length = 0;
    const std::optional<char32_t> value = NumericEntityAt(text, found, length);
    const std::optional<char32_t> character = value ? EntityCharacter(*value) : std::nullopt;
    std::string decoded;
    if (!character || !AppendCharacter(decoded, *character, charset)) {
      found = text.find(NumericStart, found + 1);
      continue;
    }
    result.append(text.substr(start, found - start));
    result += decoded;
    start = found + length;
    found = text.find(NumericStart, start);
  }
  result.append(text.substr(start));
  return result;
}

std::string DecodeEntities(std::string text, TCharset charset) {
  if (text.find('&') == std::string::npos) return text;
  text = DecodeNumericEntities(text, charset);
  for (const TEntity& entity : Entities) {
    if (text.find(entity.Name) == std::string::npos) continue;
    std::string character;
    if (!AppendCharacter(character, static_cast<std::uint8_t>(entity.Character), charset)) continue;
    text = ReplaceAll(text, entity.Name, character);
  }
  return text;
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view startMark, std::string_view endMark,
                        bool withMarks) {
  const std::string lowerText = LowerCase(text);
  const std::string lowerEnd = LowerCase(endMark);
  const auto start = static_cast<std::int64_t>(Pos(LowerCase(startMark), lowerText));
  if (start == 0) return {};
  const std::int64_t afterStart = start + static_cast<std::int64_t>(startMark.size());
  const auto end = static_cast<std::int64_t>(PosFrom(afterStart, lowerText, lowerEnd));
  if (end == 0) return {};
  if (withMarks) return Copy(text, start, end + static_cast<std::int64_t>(endMark.size()) - start);
  return Copy(text, afterStart, end - afterStart);
}

std::string HtmlToText(std::string_view html, TCharset charset) {
  // No step but the line breaks and the spaces finds anything without a "<" or an "&".
  if (html.find_first_of("<&") == std::string_view::npos) {
    if (charset == TCharset::Utf8) return PlainTextToText(Windows1252ToUtf8(html));
    return PlainTextToText(html);
  }
  // Every step looks for ASCII marks only, so it may as well run on UTF-8.
  std::string text = charset == TCharset::Utf8 ? TakeBody(Windows1252ToUtf8(html)) : TakeBody(html);
  text = RemoveLineBreaks(text);
  text = CollapseSpaces(text);
  text = ReplaceAllText(text, LineBreakTag, LineBreak);
  text = ReplaceAllText(text, DivEnd, ParagraphBreak);
  text = ReplaceTags(text, ParagraphTags);
  text = ReplaceTags(text, OtherTags);
  return DecodeEntities(std::move(text), charset);
}

}  // namespace state
