// The quoted form of a free-text argument of a TOC command.

#include <string>
#include <string_view>

#include "toc/commands.h"

namespace toc {

namespace {

// The characters that TOC wants a backslash in front of.
constexpr std::string_view QuotedSpecials = "${}[]()\"\\";

}  // namespace

void AppendTocQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (QuotedSpecials.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string TocQuote(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  AppendTocQuoted(quoted, text);
  return quoted;
}

}  // namespace toc
