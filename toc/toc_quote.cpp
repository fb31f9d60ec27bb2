// The quoted form of a free-text argument of a TOC command.

#include <string>
#include <string_view>

#include "toc/commands.h"

namespace toc {

namespace {

// The characters that TOC wants a backslash in front of.
constexpr std::string_view QuotedSpecials = "${}[]()\"\\";

}  // namespace

std::string TocQuote(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  for (const char c : text) {
    if (QuotedSpecials.find(c) != std::string_view::npos) quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace toc
