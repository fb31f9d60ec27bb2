#pragma once
// The tag loops of HtmlToText, in linear time for ordinary text:
//   while the text holds the mark: t := the first tag that begins with the mark
//   (ASCII case ignored), through the first ">" after it; replace every t,
//   case ignored, by the replacement.
// The loop ends when the first mark has no ">" after it; that rest stays.

#include <string>
#include <string_view>

namespace state {

struct TTagRule {
  // "<" followed by at most one letter: such a mark never overlaps itself.
  std::string_view Mark;
  // Holds neither "<" nor ">" nor a letter, so no replacement forms a new mark.
  std::string_view Replacement;
  // The loop runs only while the mark is left in its own (lower) case; tags
  // whose mark is only written otherwise are then left over.
  bool WhileLowerCaseMark = false;
};

std::string ReplaceTags(std::string_view text, const TTagRule& rule);

}  // namespace state
