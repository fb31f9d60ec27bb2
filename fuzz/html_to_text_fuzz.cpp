// Any bytes through the text conversion: it must end, never crash, and leave
// text without "<" and "&" as the plain-text rules say. For a UTF-8 client,
// text without entities is the same text in UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "state/html_to_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const std::string text = state::HtmlToText(html);
  if (html.find_first_of("<&") == std::string_view::npos) {
    // Plain text: only its line breaks go and its runs of spaces shrink.
    std::string expected;
    for (char c : html) {
      if (c == '\r' || c == '\n') continue;
      if (c == ' ' && !expected.empty() && expected.back() == ' ') continue;
      expected.push_back(c);
    }
    if (text != expected) std::abort();
  }
  const std::string utf8 = state::HtmlToText(html, state::TCharset::Utf8);
  if (html.find('&') == std::string_view::npos && utf8 != state::Windows1252ToUtf8(text)) std::abort();
  return 0;
}
