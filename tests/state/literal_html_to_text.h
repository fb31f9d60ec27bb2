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

// The Windows-1252 byte of a character number, or -1 outside it.
inline int Windows1252Byte(unsigned long n) {
  static const unsigned long Specials[][2] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
      {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
      {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
      {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
      {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
  };
  if ((n >= 32 && n <= 126) || (n >= 160 && n <= 255)) return static_cast<int>(n);
  for (const auto& special : Specials) {
    if (special[0] == n) return static_cast<int>(special[1]);
  }
  return -1;
}

// The byte that "&#" + body + ";" stands for, or -1 when it stays text. Numbers
// 128-159 name the Windows-1252 character of that byte.
inline int NumericEntityByte(std::string body) {
  int base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.erase(0, 1);
  }
  if (body.empty()) return -1;
  for (char c : body) {
    const bool digit = c >= '0' && c <= '9';
    const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hexDigit)) return -1;
  }
  while (body.size() > 1 && body[0] == '0') body.erase(0, 1);
  if (body.size() > 7) return -1;
  const unsigned long n = std::stoul(body, nullptr, base);
  if (n >= 128 && n <= 159) {
    const bool undefined = n == 0x81 || n == 0x8D || n == 0x8F || n == 0x90 || n == 0x9D;
    return undefined ? -1 : static_cast<int>(n);
  }
  return Windows1252Byte(n);
}

// Every numeric entity, left to right, that names a Windows-1252 character.
inline std::string DecodeNumeric(const std::string& text) {
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "&#") == 0) {
      const std::size_t end = text.find(';', i + 2);
      const int byte = end == std::string::npos ? -1 : NumericEntityByte(text.substr(i + 2, end - i - 2));
      if (byte >= 0) {
        result.push_back(static_cast<char>(byte));
        i = end + 1;
        continue;
      }
    }
    result.push_back(text[i++]);
  }
  return result;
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
      {"&aacute;", "\xE1"},
      {"&atilde;", "\xE3"},   {"&ccedil;", "\xE7"},   {"&eacute;", "\xE9"},   {"&ecirc;", "\xEA"},
      {"&iacute;", "\xED"},   {"&oacute;", "\xF3"},   {"&ocirc;", "\xF4"},    {"&otilde;", "\xF5"},
      {"&Aacute;", "\xC1"},   {"&Atilde;", "\xC3"},   {"&Ccedil;", "\xC7"},   {"&Eacute;", "\xC9"},
      {"&Ecirc;", "\xCA"},    {"&Iacute;", "\xCD"},   {"&Oacute;", "\xD3"},   {"&Ocirc;", "\xD4"},
      {"&Otilde;", "\xD5"},   {"&amp;", "&"},         {"&quot;", "\""},       {"&lt;", "<"},
      {"&gt;", ">"},          {"&nbsp;", " "},        {"&copy;", "\xA9"},     {"&reg;", "\xAE"},
      {"&raquo;", "\xBB"},    {"&Uacute;", "\xDA"},   {"&uacute;", "\xFA"},   {"&uuml;", "\xFC"},
  };
  // Numeric entities first, then the named ones in the table's order.
  text = DecodeNumeric(text);
  for (const auto& entity : Entities) text = ReplaceEvery(text, entity[0], entity[1], false);
  return text;
}

}  // namespace state::literal
