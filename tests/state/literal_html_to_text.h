#pragma once
// The text conversion done step by step exactly as its rules read, every loop
// searching the whole text again. Slow on purpose: the tests hold the real
// conversion to it.

#include <string>

namespace state::literal {

inline std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

inline std::size_t FindText(const std::string& text, const std::string& needle, std::size_t from = 0) {
  return Lower(text).find(Lower(needle), from);
}

inline std::string ReplaceEvery(const std::string& text, const std::string& from, const std::string& to,
                                bool anyCase) {
  const std::string haystack = anyCase ? Lower(text) : text;
  const std::string needle = anyCase ? Lower(from) : from;
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, start)) {
    result += text.substr(start, at - start) + to;
    start = at + needle.size();
  }
  return result + text.substr(start);
}

// One tag loop; stops when the first mark has no ">" after it.
inline std::string TagLoop(std::string text, const std::string& mark, const std::string& replacement,
                           bool whileLowerCaseMark) {
  for (;;) {
    const bool enter = whileLowerCaseMark ? text.find(mark) != std::string::npos
                                          : FindText(text, mark) != std::string::npos;
    if (!enter) return text;
    const std::size_t start = FindText(text, mark);
    const std::size_t end = text.find('>', start + mark.size());
    if (end == std::string::npos) return text;
    text = ReplaceEvery(text, text.substr(start, end - start + 1), replacement, true);
  }
}

inline std::string HtmlToText(std::string text) {
  const std::size_t body = FindText(text, "<body");
  if (body != std::string::npos) {
    text = text.substr(body);
    const std::size_t end = text.find('>');
    if (end != std::string::npos) text = text.substr(end + 1);
    const std::size_t close = FindText(text, "</body>");
    if (close != std::string::npos) text = text.substr(0, close);
  }
  text = ReplaceEvery(text, "\r", "", false);
  text = ReplaceEvery(text, "\n", "", false);
  while (text.find("  ") != std::string::npos) text = ReplaceEvery(text, "  ", " ", false);
  text = ReplaceEvery(text, "<br>", "\r\n", true);
  text = ReplaceEvery(text, "</div>", "\r\n\r\n", true);
  text = TagLoop(text, "<p", "\r\n\r\n", true);
  text = TagLoop(text, "<", "", false);
  static const char* const Entities[][2] = {
      {"&#36;", "$"},         {"&#37;", "%"},         {"&#187;", "\xBB"},     {"&aacute;", "\xE1"},
      {"&atilde;", "\xE3"},   {"&ccedil;", "\xE7"},   {"&eacute;", "\xE9"},   {"&ecirc;", "\xEA"},
      {"&iacute;", "\xED"},   {"&oacute;", "\xF3"},   {"&ocirc;", "\xF4"},    {"&otilde;", "\xF5"},
      {"&Aacute;", "\xC1"},   {"&Atilde;", "\xC3"},   {"&Ccedil;", "\xC7"},   {"&Eacute;", "\xC9"},
      {"&Ecirc;", "\xCA"},    {"&Iacute;", "\xCD"},   {"&Oacute;", "\xD3"},   {"&Ocirc;", "\xD4"},
      {"&Otilde;", "\xD5"},   {"&amp;", "&"},         {"&quot;", "\""},       {"&lt;", "<"},
      {"&gt;", ">"},          {"&nbsp;", " "},        {"&copy;", "\xA9"},     {"&reg;", "\xAE"},
      {"&raquo;", "\xBB"},    {"&Uacute;", "\xDA"},   {"&uacute;", "\xFA"},   {"&uuml;", "\xFC"},
  };
  for (const auto& entity : Entities) text = ReplaceEvery(text, entity[0], entity[1], false);
  return text;
}

}  // namespace state::literal
