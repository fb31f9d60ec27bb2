#include "irc/playback_store.h"

#include <algorithm>

namespace irc {

TPlaybackStore::TPlaybackStore(std::size_t blockSize) : BlockSize(std::max<std::size_t>(blockSize, 1)) {}

void TPlaybackStore::Append(std::string_view line) {
  // A line never spans two blocks; one longer than a block has a block of its own.
  if (Blocks.empty() || Blocks.back().size() + line.size() > Blocks.back().capacity()) {
    Blocks.emplace_back();
    Blocks.back().reserve(std::max(BlockSize, line.size()));
  }
  const auto block = static_cast<std::uint32_t>(FirstBlock + Blocks.size() - 1);
  Refs.push_back(TLineRef{block, static_cast<std::uint32_t>(Blocks.back().size())});
  Blocks.back().append(line);
  StoredBytes += line.size();
}

std::string_view TPlaybackStore::View(std::size_t index) const {
  const TLineRef& ref = Refs[index];
  const std::string& block = Blocks[ref.Block - FirstBlock];
  const bool nextInBlock = index + 1 < Refs.size() && Refs[index + 1].Block == ref.Block;
  const std::size_t end = nextInBlock ? Refs[index + 1].Offset : block.size();
  return std::string_view(block).substr(ref.Offset, end - ref.Offset);
}

std::string TPlaybackStore::Line(std::size_t index) const {
  return index < Refs.size() ? std::string(View(index)) : std::string();
}

std::vector<std::string> TPlaybackStore::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(Refs.size());
  for (std::size_t i = 0; i < Refs.size(); ++i) lines.emplace_back(View(i));
  return lines;
}

void TPlaybackStore::DropOldest() {
  if (Refs.empty()) return;
  StoredBytes -= View(0).size();
  Refs.pop_front();
  if (Refs.empty()) {
    Clear();
    return;
  }
  // A block whose lines are all gone is given back.
  while (Refs.front().Block > FirstBlock) {
    Blocks.pop_front();
    ++FirstBlock;
  }
}

void TPlaybackStore::Clear() {
  // Swapped out, not cleared: the memory goes back, not only the lines.
  std::deque<std::string>().swap(Blocks);
  std::deque<TLineRef>().swap(Refs);
  FirstBlock = 0;
  StoredBytes = 0;
}

}  // namespace irc
