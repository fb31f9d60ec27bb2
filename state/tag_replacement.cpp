#include "state/tag_replacement.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "state/html_to_text.h"
#include "state/strings.h"

// Why this is not the loop itself: each round of the loop searches the whole
// text again, so a message of many different tags costs rounds times length.
// A tag text ends at its only ">", so every occurrence of it is the end of one
// ">"-ended stretch, starting at a mark. As long as no round hits a mark that
// sits inside a longer tag of the same stretch, the tags stay what they were in
// the input, and one walk over the stretches tells which round removes which
// tag. The first round that does cut into a longer tag runs by the letter, and
// the plan starts again from the text it leaves.

namespace state {

namespace {

constexpr char kTagEnd = '>';

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsMark(std::string_view text, std::size_t pos, std::string_view mark) {
  if (mark.size() > text.size() - pos) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (LowerChar(text[pos + i]) != LowerChar(mark[i])) return false;
  }
  return true;
}

bool IsLowerCaseMark(std::string_view text, std::size_t pos, std::string_view mark) {
  return text.substr(pos, mark.size()) == mark;
}

// The first mark of a ">"-ended stretch, its ">", and the round that replaces it.
struct PlannedTag {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::int32_t Round = 0;
};

struct TagPlan {
  std::vector<PlannedTag> Tags;
  std::int32_t Rounds = 0;             // rounds the loop runs on this text
  std::int32_t FirstNestedRound = 0;   // earliest round that cuts into a longer tag; 0 for none
};

// Tag texts already taken by a round, lower-cased and read backwards, so that
// every mark of a stretch is looked up in one walk back from its ">".
class TagTrie {
 public:
  TagTrie() : FRound(1, 0) {}

  std::int32_t Child(std::int32_t node, char c) const {
    const auto found = FChildren.find(Key(node, c));
    return found == FChildren.end() ? -1 : found->second;
  }

  std::int32_t RoundAt(std::int32_t node) const { return FRound[static_cast<std::size_t>(node)]; }

  void Add(std::string_view text, std::size_t start, std::size_t end, std::int32_t round) {
    std::int32_t node = 0;
    for (std::size_t pos = end + 1; pos-- > start;) {
      const auto [entry, added] = FChildren.try_emplace(Key(node, text[pos]), static_cast<std::int32_t>(FRound.size()));
      if (added) FRound.push_back(0);
      node = entry->second;
    }
    FRound[static_cast<std::size_t>(node)] = round;
  }

 private:
  static std::uint64_t Key(std::int32_t node, char c) {
    return (static_cast<std::uint64_t>(node) << 8) | static_cast<unsigned char>(LowerChar(c));
  }

  std::unordered_map<std::uint64_t, std::int32_t> FChildren;
  std::vector<std::int32_t> FRound;
};

TagPlan PlanTags(std::string_view text, const TagRule& rule) {
  TagPlan plan;
  TagTrie taken;
  std::int32_t rounds = 0;
  std::int32_t lastLowerCaseRound = 0;
  bool unclosedLowerCaseMark = false;
  const std::size_t size = text.size();
  std::size_t start = 0;
  while (start < size) {
    const void* found = std::memchr(text.data() + start, kTagEnd, size - start);
    const std::size_t end = found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());

    std::size_t first = end;
    bool lowerCase = false;
    for (std::size_t pos = start; pos < end; ++pos) {
      if (text[pos] != '<' || !IsMark(text, pos, rule.Mark)) continue;
      if (first == end) first = pos;
      lowerCase = lowerCase || IsLowerCaseMark(text, pos, rule.Mark);
    }
    if (found == nullptr) {
      // No ">" is left: the loop stops at this stretch's first mark.
      unclosedLowerCaseMark = lowerCase;
      break;
    }
    if (first != end) {
      std::int32_t firstRound = 0;
      std::int32_t nestedRound = 0;
      std::int32_t node = 0;
      for (std::size_t pos = end + 1; pos-- > first;) {
        node = taken.Child(node, text[pos]);
        if (node < 0) break;
        const std::int32_t round = taken.RoundAt(node);
        if (round == 0 || !IsMark(text, pos, rule.Mark)) continue;
        if (pos == first) {
          firstRound = round;
        } else if (nestedRound == 0 || round < nestedRound) {
          nestedRound = round;
        }
      }
      if (firstRound == 0) {
        firstRound = ++rounds;
        taken.Add(text, first, end, firstRound);
      }
      // A nested hit after the whole tag is gone changes nothing.
      if (nestedRound != 0 && nestedRound < firstRound &&
          (plan.FirstNestedRound == 0 || nestedRound < plan.FirstNestedRound)) {
        plan.FirstNestedRound = nestedRound;
      }
      if (lowerCase && firstRound > lastLowerCaseRound) lastLowerCaseRound = firstRound;
      plan.Tags.push_back({first, end, firstRound});
    }
    start = end + 1;
  }
  // Round k runs only while a lower-case mark is left, i.e. while some lower-case
  // mark is removed in round k or later.
  plan.Rounds = (!rule.WhileLowerCaseMark || unclosedLowerCaseMark) ? rounds : lastLowerCaseRound;
  return plan;
}

// The text after the first rounds rounds of the loop.
std::string ApplyRounds(std::string_view text, const TagPlan& plan, std::int32_t rounds,
                        std::string_view replacement) {
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  for (const PlannedTag& tag : plan.Tags) {
    if (tag.Round > rounds) continue;
    result.append(text.substr(copied, tag.Start - copied));
    result.append(replacement);
    copied = tag.End + 1;
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace

std::string ReplaceTags(std::string_view text, const TagRule& rule) {
  // done holds no mark, so no later round changes it.
  std::string done;
  std::string rest(text);
  for (;;) {
    const TagPlan plan = PlanTags(rest, rule);
    if (plan.FirstNestedRound == 0 || plan.FirstNestedRound > plan.Rounds) {
      done += ApplyRounds(rest, plan, plan.Rounds, rule.Replacement);
      return done;
    }
    rest = ApplyRounds(rest, plan, plan.FirstNestedRound - 1, rule.Replacement);
    const std::string tag = TextBetween(rest, rule.Mark, std::string_view(&kTagEnd, 1), true);
    const std::size_t at = Pos(LowerCase(rule.Mark), LowerCase(rest));
    if (tag.empty() || at == 0) break;  // the plan said a closed tag is next; never loop on a wrong one
    done.append(rest, 0, at - 1);
    done.append(rule.Replacement);
    rest = ReplaceAllText(std::string_view(rest).substr(at - 1 + tag.size()), tag, rule.Replacement);
  }
  done += rest;
  return done;
}

}  // namespace state
