#include "irc/playback_store.h"

#include <algorithm>

namespace irc {

TPlaybackStore::TPlaybackStore(std::size_t blockSize) : BlockSize(std::max<std::size_t>(blockSize, 1)) {}

void TPlaybackStore::Append(std::string_view line) {
  // A line never spans two blocks; one longer than a block has a block of its own.
  if (Blocks.empty() || Blocks.back().size() + line.size() > Blocks.back().capacity()) {
    Blocks.emplace_back();
    Blocks.back().reserve(std::max(BlockSize, line.size()));
    BlockStarts.push_back(FirstLine + Offsets.size());
  }
  Offsets.push_back(static_cast<std::uint32_t>(Blocks.back().size()));
  Blocks.back().append(line);
  StoredBytes += line.size();
}

std::size_t TPlaybackStore::BlockOf(std::size_t index) const {
  const std::uint64_t number = FirstLine + index;
  // The last block whose first line is at or before this one; blocks are few.
  const auto after = std::upper_bound(BlockStarts.begin(), BlockStarts.end(), number);
  return static_cast<std::size_t>(after - BlockStarts.begin()) - 1;
}

std::string_view TPlaybackStore::View(std::size_t index) const {
  const std::size_t block = BlockOf(index);
  const std::string& bytes = Blocks[block];
  const bool nextInBlock = index + 1 < Offsets.size() &&
                           (block + 1 == Blocks.size() || BlockStarts[block + 1] > FirstLine + index + 1);
  const std::size_t end = nextInBlock ? Offsets[index + 1] : bytes.size();
  return std::string_view(bytes).substr(Offsets[index], end - Offsets[index]);
}

std::string TPlaybackStore::Line(std::size_t index) const {
  return index < Offsets.size() ? std::string(View(index)) : std::string();
}

std::vector<std::string> TPlaybackStore::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(Offsets.size());
  for (std::size_t i = 0; i < Offsets.size(); ++i) lines.emplace_back(View(i));
  return lines;
}

void TPlaybackStore::DropOldest() {
  if (Offsets.empty()) return;
  StoredBytes -= View(0).size();
  Offsets.pop_front();
  ++FirstLine;
  if (Offsets.empty()) {
    Clear();
    return;
  }
  // A block whose lines are all gone is given back.
  while (BlockStarts.size() > 1 && BlockStarts[1] <= FirstLine) {
    Blocks.pop_front();
    BlockStarts.pop_front();
  }
}

void TPlaybackStore::Clear() {
  // Swapped out, not cleared: the memory goes back, not only the lines.
  std::deque<std::string>().swap(Blocks);
  std::deque<std::uint64_t>().swap(BlockStarts);
  std::deque<std::uint32_t>().swap(Offsets);
  FirstLine = 0;
  StoredBytes = 0;
}

}  // namespace irc
