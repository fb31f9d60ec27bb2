// The bounds and forms of TOC command arguments: clean bytes, normal names,
// and text cut to fit the server's command limit.

#include "toc/command_text.h"

#include <algorithm>

#include "state/screen_name.h"

namespace toc {

namespace {

// The characters that TocQuote puts a backslash in front of.
constexpr std::string_view QuotedSpecials = "${}[]()\"\\";
// How far back from the end of a piece a blank is looked for.
constexpr std::size_t NearBlank = 80;
// The longest HTML tag or entity that a cut steps back over; a longer one is
// no markup worth keeping whole.
constexpr std::size_t LongestTag = 120;
constexpr std::size_t LongestEntity = 12;

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

std::size_t QuotedCost(char c) { return QuotedSpecials.find(c) != std::string_view::npos ? 2 : 1; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where an HTML tag or entity that is open at cut (begun after from, not yet
// closed before cut) begins; npos when cut is inside none.
std::size_t OpenMarkupStart(std::string_view text, std::size_t from, std::size_t cut) {
  const std::size_t lowest = cut > from + LongestTag ? cut - LongestTag : from;
  for (std::size_t i = cut; i > lowest; --i) {
    const char c = text[i - 1];
    if (c == '>') break;
    if (c == '<') return i - 1;
  }
  const std::size_t lowestEntity = cut > from + LongestEntity ? cut - LongestEntity : from;
  for (std::size_t i = cut; i > lowestEntity; --i) {
    const char c = text[i - 1];
    if (c == ';' || c == ' ') break;
    if (c == '&') return i - 1;
  }
  return std::string_view::npos;
}

// The end of the piece that starts at from and whose quoted form fits budget.
std::size_t FittingEnd(std::string_view text, std::size_t from, std::size_t budget) {
  std::size_t used = 2;
  std::size_t end = from;
  while (end < text.size() && used + QuotedCost(text[end]) <= budget) used += QuotedCost(text[end++]);
  return end;
}

}  // namespace

std::string CleanArgumentText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (!IsControl(static_cast<unsigned char>(c))) clean.push_back(c);
  }
  return clean;
}

std::string CleanScreenName(std::string_view name) {
  std::string clean;
  for (const char c : state::NormalizeScreenName(name)) {
    if (IsControl(static_cast<unsigned char>(c)) || c == ' ') continue;
    if (QuotedSpecials.find(c) != std::string_view::npos) continue;
    clean.push_back(c);
  }
  return clean;
}

std::vector<std::string> CleanScreenNames(const std::vector<std::string>& names) {
  std::vector<std::string> clean;
  for (const std::string& name : names) {
    std::string one = CleanScreenName(name);
    if (!one.empty()) clean.push_back(std::move(one));
  }
  return clean;
}

std::size_t QuotedLength(std::string_view text) {
  std::size_t length = 2;
  for (const char c : text) length += QuotedCost(c);
  return length;
}

std::vector<std::string> CutText(std::string_view text, std::size_t budget) {
  budget = std::max(budget, SmallestQuotedBudget);
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = FittingEnd(text, from, budget);
    if (end == text.size()) {
      pieces.emplace_back(text.substr(from));
      break;
    }
    std::size_t cut = end;
    std::size_t next = end;
    // A blank near the end: the cut goes there and the blank is left out.
    const std::size_t lowest = end > from + NearBlank ? end - NearBlank : from + 1;
    for (std::size_t i = end; i > lowest; --i) {
      if (text[i - 1] == ' ' && i - 1 > from) {
        cut = i - 1;
        next = i;
        break;
      }
    }
    // Never inside a tag or an entity: the cut moves to where it begins.
    const std::size_t markup = OpenMarkupStart(text, from, cut);
    if (markup != std::string_view::npos && markup > from) {
      // A blank just before the tag is left out like any other at a cut.
      cut = markup > from + 1 && text[markup - 1] == ' ' ? markup - 1 : markup;
      next = markup;
    }
    // Nor inside a UTF-8 sequence (at most three bytes back).
    for (int steps = 0; steps < 3 && cut > from + 1 && cut == next && IsContinuation(text[cut]); ++steps) {
      --cut;
      --next;
    }
    pieces.emplace_back(text.substr(from, cut - from));
    from = next;
  }
  return pieces;
}

std::vector<std::string> QuotedPieces(std::string_view text, std::size_t budget) {
  std::vector<std::string> quoted;
  for (const std::string& piece : CutText(text, budget)) {
    std::string one;
    one.reserve(QuotedLength(piece));
    one.push_back('"');
    for (const char c : piece) {
      if (QuotedCost(c) == 2) one.push_back('\\');
      one.push_back(c);
    }
    one.push_back('"');
    quoted.push_back(std::move(one));
  }
  return quoted;
}

std::size_t QuotedBudget(std::size_t prefixLength) {
  // The closing NUL takes one byte of the limit.
  return prefixLength + 1 >= TocCommandLimit ? 0 : TocCommandLimit - 1 - prefixLength;
}

bool NameFitsCommand(std::string_view commandWord, std::string_view name) {
  // The word, a blank, the name and the NUL.
  return commandWord.size() + 1 + name.size() + 1 <= TocCommandLimit;
}

std::vector<std::string> NameListCommands(std::string_view commandWord, const std::vector<std::string>& names) {
  std::vector<std::string> commands;
  std::string command;
  for (const std::string& name : names) {
    if (!NameFitsCommand(commandWord, name)) continue;
    if (!command.empty() && command.size() + 1 + name.size() + 1 > TocCommandLimit) {
      commands.push_back(std::move(command));
      command.clear();
    }
    if (command.empty()) command = commandWord;
    command += " " + name;
  }
  if (!command.empty()) commands.push_back(std::move(command));
  return commands;
}

}  // namespace toc
