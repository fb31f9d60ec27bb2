#pragma once
// Module UHTML2Text: the HTML of one instant message to plain text with CR LF
// line breaks. A fixed series of replacements, not an HTML parser.

#include <string>
#include <string_view>

namespace state {

// The text between the first start mark and the first end mark after it (ASCII
// case ignored in the search), both marks included when withMarks; empty when
// either mark is missing.
std::string TextBetween(std::string_view text, std::string_view startMark, std::string_view endMark,
                        bool withMarks);

std::string HtmlToText(std::string_view html);

}  // namespace state
