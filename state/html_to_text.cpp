#include "state/html_to_text.h"

#include <cstdint>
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
  char Character;
};

// Decoded one entry after the other, in this order: "&amp;lt;" thus becomes "<"
// while "&amp;eacute;" stays "&eacute;".
constexpr TEntity Entities[] = {
    {"&#36;", '\x24'},     {"&#37;", '\x25'},     {"&#187;", '\xBB'},    {"&aacute;", '\xE1'},
    {"&atilde;", '\xE3'},  {"&ccedil;", '\xE7'},  {"&eacute;", '\xE9'},  {"&ecirc;", '\xEA'},
    {"&iacute;", '\xED'},  {"&oacute;", '\xF3'},  {"&ocirc;", '\xF4'},   {"&otilde;", '\xF5'},
    {"&Aacute;", '\xC1'},  {"&Atilde;", '\xC3'},  {"&Ccedil;", '\xC7'},  {"&Eacute;", '\xC9'},
    {"&Ecirc;", '\xCA'},   {"&Iacute;", '\xCD'},  {"&Oacute;", '\xD3'},  {"&Ocirc;", '\xD4'},
    {"&Otilde;", '\xD5'},  {"&amp;", '&'},        {"&quot;", '"'},       {"&lt;", '<'},
    {"&gt;", '>'},         {"&nbsp;", ' '},       {"&copy;", '\xA9'},    {"&reg;", '\xAE'},
    {"&raquo;", '\xBB'},   {"&Uacute;", '\xDA'},  {"&uacute;", '\xFA'},  {"&uuml;", '\xFC'},
};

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

std::string DecodeEntities(std::string text) {
  if (text.find('&') == std::string::npos) return text;
  for (const TEntity& entity : Entities) {
    if (text.find(entity.Name) != std::string::npos) text = ReplaceAll(text, entity.Name, std::string_view(&entity.Character, 1));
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

std::string HtmlToText(std::string_view html) {
  std::string text = TakeBody(html);
  text = RemoveLineBreaks(text);
  text = CollapseSpaces(text);
  text = ReplaceAllText(text, LineBreakTag, LineBreak);
  text = ReplaceAllText(text, DivEnd, ParagraphBreak);
  text = ReplaceTags(text, ParagraphTags);
  text = ReplaceTags(text, OtherTags);
  return DecodeEntities(std::move(text));
}

}  // namespace state
