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

  std::size_t Count() const { return Refs.size(); }
  bool Empty() const { return Refs.empty(); }
  std::size_t Bytes() const { return StoredBytes; }
  std::string Line(std::size_t index) const;  // "" past the end
  std::string_view LineAt(std::size_t index) const { return View(index); }  // index < Count()
  std::vector<std::string> Lines() const;
  // The stored bytes in order, as a few long pieces (one per block).
  template <typename TVisit>
  void ForEachPiece(TVisit visit) const {
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
      const std::string_view block = Blocks[i];
      const std::size_t from = i == 0 && !Refs.empty() ? Refs.front().Offset : 0;
      if (from < block.size()) visit(block.substr(from));
    }
  }

 private:
  struct TLineRef {
    std::uint32_t Block;  // counted from the first block ever made
    std::uint32_t Offset;
  };
  std::string_view View(std::size_t index) const;

  std::size_t BlockSize;
  std::deque<std::string> Blocks;
  std::uint32_t FirstBlock = 0;  // the number of Blocks.front()
  std::deque<TLineRef> Refs;
  std::size_t StoredBytes = 0;
};

}  // namespace irc
