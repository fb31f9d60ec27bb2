#pragma once
// Module UHTML2Text: the HTML of one instant message to plain text with CR LF
// line breaks. A fixed series of replacements, not an HTML parser.

#include <string>
#include <string_view>

#include "state/charset.h"

namespace state {

// The text between the first start mark and the first end mark after it (ASCII
// case ignored in the search), both marks included when withMarks; empty when
// either mark is missing.
std::string TextBetween(std::string_view text, std::string_view startMark, std::string_view endMark,
                        bool withMarks);

// html as the server sent it, in Windows-1252; the text in the client's
// charset. Numeric entities ("&#233;", "&#xE9;") become their character where
// that charset holds it; with None, only the characters of Windows-1252 do.
std::string HtmlToText(std::string_view html, TCharset charset = TCharset::None);

}  // namespace state
