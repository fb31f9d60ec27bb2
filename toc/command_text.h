#pragma once
// What a TOC command may carry and how long it may be: the server closes the
// whole session on a command longer than its limit, and takes screen names
// only in their normal form. Free text that does not fit is cut into pieces
// that each fit, in order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toc {

// The server's limit on one command: its frame data, the closing NUL included.
inline constexpr std::size_t TocCommandLimit = 2048;

// Free text without the bytes a TOC argument cannot carry: NUL and the other
// control bytes (a tab stays), and DEL.
std::string CleanArgumentText(std::string_view text);
// A screen name as TOC takes it: normalized, and without control bytes or the
// characters that quoting would have to escape (no screen name holds them).
std::string CleanScreenName(std::string_view name);
// The clean, non-empty names of a list, in order.
std::vector<std::string> CleanScreenNames(const std::vector<std::string>& names);

// The smallest budget that holds a piece: two quotes and one escaped byte.
inline constexpr std::size_t SmallestQuotedBudget = 4;

// The length of TocQuote(text), the two quotes included.
std::size_t QuotedLength(std::string_view text);
// text cut into pieces whose quoted forms each take at most budget bytes, in
// order. A cut falls on a blank near the end of a piece where there is one
// (the blank itself is left out), never inside an HTML tag or entity or a
// UTF-8 sequence; a piece is never empty. Empty text gives no piece.
std::vector<std::string> CutText(std::string_view text, std::size_t budget);
// The same pieces, each already in quoted form.
std::vector<std::string> QuotedPieces(std::string_view text, std::size_t budget);
// What is left for a quoted argument after prefix (command word, names and
// blanks) in one command of TocCommandLimit bytes; 0 when nothing is.
std::size_t QuotedBudget(std::size_t prefixLength);

// commandWord followed by the names, as few commands as there can be, each
// within TocCommandLimit: "toc_add_buddy a b", "toc_add_buddy c". A name too
// long for any command is left out. No names give no command.
std::vector<std::string> NameListCommands(std::string_view commandWord, const std::vector<std::string>& names);
// Whether name fits one command of commandWord at all.
bool NameFitsCommand(std::string_view commandWord, std::string_view name);

}  // namespace toc
