#pragma once
// TPlaybackStore: the lines kept for playback, back to back in large blocks,
// with one small reference per line, so that a line costs little more than
// its bytes and the blocks go back whole once the lines are replayed.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

class TPlaybackStore {
 public:
  static constexpr std::size_t DefaultBlockSize = 256 * 1024;
  explicit TPlaybackStore(std::size_t blockSize = DefaultBlockSize);

  void Append(std::string_view line);
  void DropOldest();
  void Clear();

  std::size_t Count() const { return Offsets.size(); }
  bool Empty() const { return Offsets.empty(); }
  std::size_t Bytes() const { return StoredBytes; }
  std::string Line(std::size_t index) const;  // "" past the end
  std::string_view LineAt(std::size_t index) const { return View(index); }  // index < Count()
  std::vector<std::string> Lines() const;
  // The stored bytes in order, as a few long pieces (one per block).
  template <typename TVisit>
  void ForEachPiece(TVisit visit) const {
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
      const std::string_view block = Blocks[i];
      const std::size_t from = i == 0 && !Offsets.empty() ? Offsets.front() : 0;
      if (from < block.size()) visit(block.substr(from));
    }
  }

 private:
  std::string_view View(std::size_t index) const;
  // The block that holds line index (index < Count()), counted from Blocks' front.
  std::size_t BlockOf(std::size_t index) const;

  std::size_t BlockSize;
  std::deque<std::string> Blocks;
  // For each block the number of its first line, counted from the first line
  // ever stored; a line's own reference is its offset in its block, 4 bytes,
  // so a short line costs little more than itself.
  std::deque<std::uint64_t> BlockStarts;
  std::uint64_t FirstLine = 0;  // the number of the line Offsets.front() belongs to
  std::deque<std::uint32_t> Offsets;
  std::size_t StoredBytes = 0;
};

}  // namespace irc
