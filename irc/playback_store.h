#pragma once
// TPlaybackStore: the lines kept for playback, back to back in large blocks,
// with one small reference per line, so that a line costs little more than
// its bytes and the blocks go back whole once the lines are replayed. A line
// kept with its time holds it in 9 bytes, not as the 31 of its "@time=" tag.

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

  // line as it is (a "@time=" tag in front of it is part of it).
  void Append(std::string_view line);
  // line and the time it came, in milliseconds since 1970 (UTC).
  void AppendTimed(std::int64_t unixMilliseconds, std::string_view line);
  void DropOldest();
  void Clear();

  std::size_t Count() const { return Offsets.size(); }
  bool Empty() const { return Offsets.empty(); }
  std::size_t Bytes() const { return StoredBytes; }  // as held, a kept time in its 9 bytes
  // The entry with its time as a "@time=" tag in front; "" past the end.
  std::string Line(std::size_t index) const;
  std::vector<std::string> Lines() const;
  // For index < Count(): the line without its time, and the entry as a client
  // is given it (the time as a tag only for one that asked, tagged).
  std::string_view TextAt(std::size_t index) const;
  std::size_t GivenSize(std::size_t index, bool tagged) const;
  void AppendGiven(std::size_t index, bool tagged, std::string& out) const;
  // The bytes in front of an entry's line: a kept time, or a tag and its blank.
  static std::size_t TagSize(std::string_view entry);
  // The stored bytes in order (kept times as held), as a few long pieces (one per block).
  template <typename TVisit>
  void ForEachPiece(TVisit visit) const {
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
      const std::string_view block = Blocks[i];
      const std::size_t from = i == 0 && !Offsets.empty() ? Offsets.front() : 0;
      if (from < block.size()) visit(block.substr(from));
    }
  }

 private:
  void AppendPieces(std::string_view head, std::string_view line);
  std::string_view View(std::size_t index) const;
  // The entry's time as the tag and blank a client is given; "" without one.
  std::string GivenTag(std::string_view entry) const;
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
