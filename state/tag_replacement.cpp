#include "state/tag_replacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "state/strings.h"

// Why this is not the loop itself: each round of the loop searches the whole
// text again, so a message of many different tags costs rounds times length.
//
// A tag text holds its only ">" at its end, so every occurrence of it is the end
// of a ">"-ended stretch, starting at a mark. A round therefore cuts one stretch
// at a mark and joins what is left of it to the next stretch. Everything before
// the first mark is final. So the text is kept as a list of pieces (the input
// cut at each ">"), each possibly shortened at a mark and followed by the
// replacement; a stretch is a run of pieces up to one still ending in its ">".
// Rounds are applied to a stretch only when the first mark reaches it, looking
// up all its marks at once in a trie of the rounds' tag texts read backwards.

namespace state {

namespace {

// Pieces, trie nodes and rounds: 64 bits, so that no text that fits in memory overflows them.
using Index = std::int64_t;

constexpr char TagEnd = '>';
constexpr Index NoIndex = -1;

// Whether text has mark at pos, ASCII case ignored, ending before end.
bool StartsAt(std::string_view text, std::size_t pos, std::size_t end, std::string_view mark) {
  if (text[pos] != '<' || end - pos < mark.size()) return false;
  for (std::size_t i = 1; i < mark.size(); ++i) {
    if (LowerChar(text[pos + i]) != LowerChar(mark[i])) return false;
  }
  return true;
}

// The rounds' tag texts, lower-cased and read backwards; a node where a tag ends
// lists the rounds that took it, in rising order.
class TTagTrie {
 public:
  TTagTrie() : FRounds(1) {}

  Index Child(Index node, char c) const {
    const auto found = FChildren.find(Key(node, c));
    return found == FChildren.end() ? NoIndex : found->second;
  }

  Index AddChild(Index node, char c) {
    const auto [entry, added] = FChildren.try_emplace(Key(node, c), static_cast<Index>(FRounds.size()));
    if (added) FRounds.emplace_back();
    return entry->second;
  }

  void AddRound(Index node, Index round) { FRounds[static_cast<std::size_t>(node)].push_back(round); }

  // The first round after clock that took the tag ending at node, or 0.
  Index RoundAfter(Index node, Index clock) const {
    const std::vector<Index>& rounds = FRounds[static_cast<std::size_t>(node)];
    const auto next = std::upper_bound(rounds.begin(), rounds.end(), clock);
    return next == rounds.end() ? 0 : *next;
  }

 private:
  static std::uint64_t Key(Index node, char c) {
    return (static_cast<std::uint64_t>(node) << 8) | static_cast<unsigned char>(LowerChar(c));
  }

  std::unordered_map<std::uint64_t, Index> FChildren;
  std::vector<std::vector<Index>> FRounds;
};

// The input between two ">", the second included. Only Kept shrinks, always to
// a mark; a shortened piece is followed by the replacement.
struct TPiece {
  std::size_t Start = 0;
  std::size_t Kept = 0;
  std::size_t Full = 0;
  bool Closed = false;       // ends with ">" in the input
  Index Next = NoIndex;
  Index Prev = NoIndex;
  Index RunEnd = 0;   // for the first piece of a stretch: its last piece
  Index Clock = 0;    // for the first piece of a stretch: rounds applied to it
};

// A mark within a stretch, and the round that takes the tag starting there.
struct TCut {
  Index Round = 0;
  Index Piece = NoIndex;
  std::size_t Offset = 0;
};

class TTagLoop {
 public:
  TTagLoop(std::string_view text, const TTagRule& rule) : FText(text), FRule(rule) {
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find(TagEnd, start);
      TPiece piece;
      piece.Start = start;
      piece.Closed = end != std::string_view::npos;
      piece.Full = piece.Kept = piece.Closed ? end + 1 : text.size();
      const auto index = static_cast<Index>(FPieces.size());
      piece.Prev = index - 1;
      piece.RunEnd = index;
      FPieces.push_back(piece);
      if (index > 0) FPieces[static_cast<std::size_t>(index - 1)].Next = index;
      start = piece.Full;
    }
  }

  // The loop's result when it runs at most limit rounds.
  std::string Run(Index limit) {
    std::string out;
    out.reserve(FText.size());
    Index head = FPieces.empty() ? NoIndex : 0;
    while (head != NoIndex) {
      Advance(head, FRounds);
      const Index last = P(head).RunEnd;
      const Index next = P(last).Next;
      Index at = head;
      std::size_t mark = FirstMark(at);
      while (mark == std::string_view::npos) {
        Append(out, at, P(at).Start, true);
        if (at == last) break;
        at = P(at).Next;
        mark = FirstMark(at);
      }
      if (mark != std::string_view::npos) {
        if (!IsWhole(last) || FRounds >= limit) {
          // No round takes this stretch: it stays as it is now. Without a ">"
          // at its end it is the last one, and the loop stops at its mark.
          if (!IsWhole(last)) FLowerCaseMarkLeft = HasLowerCaseMark(at, mark, last);
          Append(out, at, P(at).Start, true);
          for (Index x = at; x != last;) {
            x = P(x).Next;
            Append(out, x, P(x).Start, true);
          }
        } else {
          out.append(FText.substr(P(at).Start, mark - P(at).Start));
          out.append(FRule.Replacement);
          ++FRounds;
          Register(at, mark, last, FRounds);
          NoteRemoved(at, mark, last, FRounds);
        }
      }
      head = next;
    }
    return out;
  }

  Index Rounds() const { return FRounds; }
  // The round that removes the last lower-case mark; 0 when there is none.
  Index LastLowerCaseRound() const { return FLastLowerCaseRound; }
  // A lower-case mark is left where the loop stopped, with no ">" after it.
  bool LowerCaseMarkLeft() const { return FLowerCaseMarkLeft; }

 private:
  TPiece& P(Index index) { return FPieces[static_cast<std::size_t>(index)]; }
  const TPiece& P(Index index) const { return FPieces[static_cast<std::size_t>(index)]; }

  // Still ends with its ">", so its stretch ends here.
  bool IsWhole(Index index) const { return P(index).Closed && P(index).Kept == P(index).Full; }
  bool IsShortened(Index index) const { return P(index).Kept < P(index).Full; }

  void Append(std::string& out, Index index, std::size_t from, bool withReplacement) const {
    out.append(FText.substr(from, P(index).Kept - from));
    if (withReplacement && IsShortened(index)) out.append(FRule.Replacement);
  }

  std::size_t FirstMark(Index index) const {
    const TPiece& piece = P(index);
    for (std::size_t pos = piece.Start; pos < piece.Kept; ++pos) {
      if (StartsAt(FText, pos, piece.Kept, FRule.Mark)) return pos;
    }
    return std::string_view::npos;
  }

  bool HasLowerCaseMark(Index from, std::size_t offset, Index last) const {
    for (Index x = from;; x = P(x).Next) {
      const TPiece& piece = P(x);
      for (std::size_t pos = x == from ? offset : piece.Start; pos < piece.Kept; ++pos) {
        if (piece.Kept - pos >= FRule.Mark.size() && FText.substr(pos, FRule.Mark.size()) == FRule.Mark) return true;
      }
      if (x == last) return false;
    }
  }

  // The stretch from the mark at (from, offset) through the ">" of last goes in round.
  void NoteRemoved(Index from, std::size_t offset, Index last, Index round) {
    if (FRule.WhileLowerCaseMark && HasLowerCaseMark(from, offset, last)) {
      FLastLowerCaseRound = std::max(FLastLowerCaseRound, round);
    }
  }

  // Walks the stretch from first to last backwards from its ">" while visit
  // (given the piece, the position or npos for a replacement byte, and the
  // byte) returns true.
  template <typename Visit>
  void WalkBack(Index first, Index last, Visit&& visit) const {
    for (Index x = last;; x = P(x).Prev) {
      if (x != last) {
        // Every piece before the last of a stretch is shortened and so followed by the replacement.
        for (std::size_t i = FRule.Replacement.size(); i-- > 0;) {
          if (!visit(x, std::string_view::npos, FRule.Replacement[i])) return;
        }
      }
      const TPiece& piece = P(x);
      for (std::size_t pos = piece.Kept; pos-- > piece.Start;) {
        if (!visit(x, pos, FText[pos])) return;
      }
      if (x == first) return;
    }
  }

  void Register(Index from, std::size_t offset, Index last, Index round) {
    Index node = 0;
    WalkBack(from, last, [&](Index x, std::size_t pos, char c) {
      node = FTrie.AddChild(node, c);
      return !(x == from && pos == offset);
    });
    FTrie.AddRound(node, round);
  }

  // The earliest round in (clock, target] that takes a tag of the stretch at head.
  TCut FindCut(Index head, Index clock, Index target) const {
    TCut cut;
    const Index last = P(head).RunEnd;
    if (!IsWhole(last)) return cut;
    Index node = 0;
    WalkBack(head, last, [&](Index x, std::size_t pos, char c) {
      node = FTrie.Child(node, c);
      if (node == NoIndex) return false;
      if (pos != std::string_view::npos && StartsAt(FText, pos, P(x).Kept, FRule.Mark)) {
        const Index round = FTrie.RoundAfter(node, clock);
        if (round != 0 && round <= target && (cut.Round == 0 || round < cut.Round)) cut = {round, x, pos};
      }
      return true;
    });
    return cut;
  }

  // The stretch at head cut at cut, joined to the next stretch, which has had
  // the same rounds as far as cut's.
  void Join(Index head, const TCut& cut) {
    const Index last = P(head).RunEnd;
    const Index next = P(last).Next;
    NoteRemoved(cut.Piece, cut.Offset, last, cut.Round);
    P(cut.Piece).Kept = cut.Offset;
    P(cut.Piece).Next = next;
    if (next != NoIndex) P(next).Prev = cut.Piece;
    P(head).RunEnd = next != NoIndex ? P(next).RunEnd : cut.Piece;
    P(head).Clock = cut.Round;
  }

  // Applies the rounds up to target to the stretch at head. A cut needs the
  // next stretch brought to the cut's round first, which may need the one after
  // it: a stack, not recursion, since such chains can be as long as the text.
  void Advance(Index head, Index target) {
    struct TFrame {
      Index Head;
      Index Target;
      TCut Pending;
    };
    std::vector<TFrame> stack{{head, target, {}}};
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      if (frame.Pending.Round != 0) {
        Join(frame.Head, frame.Pending);
        frame.Pending = {};
      }
      const Index clock = P(frame.Head).Clock;
      const TCut cut = clock < frame.Target ? FindCut(frame.Head, clock, frame.Target) : TCut{};
      if (cut.Round == 0) {
        P(frame.Head).Clock = std::max(clock, frame.Target);
        stack.pop_back();
        continue;
      }
      frame.Pending = cut;
      const Index next = P(P(frame.Head).RunEnd).Next;
      if (next != NoIndex && P(next).Clock < cut.Round) stack.push_back({next, cut.Round, {}});
    }
  }

  std::string_view FText;
  const TTagRule& FRule;
  std::vector<TPiece> FPieces;
  TTagTrie FTrie;
  Index FRounds = 0;
  Index FLastLowerCaseRound = 0;
  bool FLowerCaseMarkLeft = false;
};

}  // namespace

std::string ReplaceTags(std::string_view text, const TTagRule& rule) {
  constexpr Index NoLimit = std::numeric_limits<Index>::max();
  if (!rule.WhileLowerCaseMark) return TTagLoop(text, rule).Run(NoLimit);
  if (text.find(rule.Mark) == std::string_view::npos) return std::string(text);
  // Round k runs only while a lower-case mark is left, that is while some
  // lower-case mark goes in round k or later; the rounds themselves do not
  // depend on the condition, so a first run tells how many there are.
  TTagLoop unlimited(text, rule);
  std::string result = unlimited.Run(NoLimit);
  if (unlimited.LowerCaseMarkLeft() || unlimited.LastLowerCaseRound() == unlimited.Rounds()) return result;
  return TTagLoop(text, rule).Run(unlimited.LastLowerCaseRound());
}

}  // namespace state
