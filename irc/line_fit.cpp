// Cutting lines for the client to the length that IRC clients take.

#include "irc/line_fit.h"


namespace irc {

namespace {

// A text with less room than this behind its head is cut, not split: the
// head itself is beyond reason.
constexpr std::size_t LeastPiece = 32;
constexpr std::string_view ActionStart = "\001ACTION ";
constexpr std::string_view ActionEnd = "\001";
constexpr std::size_t LongestUtf8 = 4;

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string WithoutBreaks(std::string_view line) {
  std::string clean;
  clean.reserve(line.size());
  for (const char c : line) {
    if (c != '\r' && c != '\n' && c != '\0') clean.push_back(c);
  }
  return clean;
}

// The command word of a line, after its prefix if it has one.
std::string_view CommandOf(std::string_view line, std::size_t& after) {
  std::size_t start = 0;
  if (!line.empty() && line.front() == ':') {
    const std::size_t blank = line.find(' ');
    start = blank == std::string_view::npos ? line.size() : blank + 1;
  }
  std::size_t end = line.find(' ', start);
  if (end == std::string_view::npos) end = line.size();
  after = end;
  return line.substr(start, end - start);
}

bool CarriesText(std::string_view command) { return command == "PRIVMSG" || command == "NOTICE"; }

// Where the next piece of text ends within budget, and where the one after begins.
std::size_t PieceEnd(std::string_view text, std::size_t budget, bool utf8, std::size_t& next) {
  if (text.size() <= budget) {
    next = text.size();
    return text.size();
  }
  const std::size_t blank = text.rfind(' ', budget);
  if (blank != std::string_view::npos && blank > 0) {
    next = blank + 1;
    return blank;
  }
  const std::size_t cut = CharacterCut(text, budget, utf8);
  next = cut;
  return cut;
}

}  // namespace

std::size_t CharacterCut(std::string_view text, std::size_t limit, bool utf8) {
  if (limit >= text.size()) return text.size();
  if (!utf8) return limit;
  std::size_t cut = limit;
  // Back to the first byte of the character the cut falls in; bytes that are
  // no character are cut where they stand.
  while (cut > 0 && limit - cut < LongestUtf8 - 1 && Continues(text[cut])) --cut;
  if (Continues(text[cut]) || cut == 0) return limit;
  return cut;
}

std::vector<std::string> FitClientLine(std::string_view line, bool utf8, std::size_t limit) {
  const std::size_t LineBytes = limit - 2;  // CR LF
  std::string clean = WithoutBreaks(line);
  if (clean.size() <= LineBytes) return {std::move(clean)};

  std::size_t afterCommand = 0;
  const std::string_view command = CommandOf(clean, afterCommand);
  const std::size_t colon = clean.find(" :", afterCommand);
  if (!CarriesText(command) || colon == std::string::npos) {
    clean.resize(CharacterCut(clean, LineBytes, utf8));
    return {std::move(clean)};
  }

  const std::string_view head = std::string_view(clean).substr(0, colon + 2);
  std::string_view text = std::string_view(clean).substr(colon + 2);
  std::string_view start;
  std::string_view end;
  if (text.size() > ActionStart.size() && text.substr(0, ActionStart.size()) == ActionStart &&
      text.back() == ActionEnd.front()) {
    start = ActionStart;
    end = ActionEnd;
    text = text.substr(start.size(), text.size() - start.size() - end.size());
  }
  const std::size_t room = head.size() + start.size() + end.size();
  if (room + LeastPiece > LineBytes) {
    clean.resize(CharacterCut(clean, LineBytes, utf8));
    return {std::move(clean)};
  }

  const std::size_t budget = LineBytes - room;
  std::vector<std::string> pieces;
  pieces.reserve(text.size() / budget + 2);
  while (!text.empty()) {
    std::size_t next = 0;
    const std::size_t pieceEnd = PieceEnd(text, budget, utf8, next);
    std::string piece;
    piece.reserve(room + pieceEnd);
    piece.append(head).append(start).append(text.substr(0, pieceEnd)).append(end);
    pieces.push_back(std::move(piece));
    text.remove_prefix(next);
  }
  return pieces;
}

}  // namespace irc
