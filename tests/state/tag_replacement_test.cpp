#include "state/tag_replacement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "literal_html_to_text.h"

namespace state {
namespace {

constexpr TTagRule Paragraphs{"<p", "\r\n\r\n", true};
constexpr TTagRule Tags{"<", "", false};

void ExpectLikeTheLoop(const std::string& text) {
  ASSERT_EQ(ReplaceTags(text, Paragraphs), literal::TagLoop(text, "<p", "\r\n\r\n", true)) << '"' << text << '"';
  ASSERT_EQ(ReplaceTags(text, Tags), literal::TagLoop(text, "<", "", false)) << '"' << text << '"';
}

// Every text of up to seven characters over the bytes that matter to the loops:
// marks in both cases, ends, and a letter that tells tags apart.
TEST(ReplaceTags, AgreesWithTheLoopOnEveryShortText) {
  const char alphabet[] = {'<', '>', 'p', 'P', 'a'};
  std::string text;
  for (std::size_t length = 0; length <= 7; ++length) {
    std::size_t total = 1;
    for (std::size_t i = 0; i < length; ++i) total *= std::size(alphabet);
    for (std::size_t n = 0; n < total; ++n) {
      text.clear();
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= std::size(alphabet)) {
        text.push_back(alphabet[rest % std::size(alphabet)]);
      }
      ExpectLikeTheLoop(text);
    }
  }
}

TEST(ReplaceTags, AgreesWithTheLoopOnLongerTexts) {
  static const char* const Pieces[] = {"<", ">", "p", "P", "a", "b", "<a>", "<b>", "<p>", "<P>", "<a", "<p a>"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(Pieces) - 1);
  std::uniform_int_distribution<std::size_t> length(8, 60);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += Pieces[pick(random)];
    ExpectLikeTheLoop(text);
  }
}

// Each round cuts into the longer tag that holds the next one, over and over.
TEST(ReplaceTags, RoundsThatCutIntoLongerTagsChainCorrectly) {
  std::string head;
  std::string chain;
  for (int i = 0; i < 200; ++i) {
    head += "<b" + std::to_string(i) + ">";
    chain += "<a<b" + std::to_string(i) + ">";
    if (i % 3 == 0) chain += "<pre " + std::to_string(i) + "<p>";
  }
  ExpectLikeTheLoop(head + chain);
  ExpectLikeTheLoop(head + "<p>" + chain + "<p");
}

}  // namespace
}  // namespace state
