#include "irc/playback_store.h"

#include <algorithm>

#include "irc/server_time.h"

namespace irc {

namespace {

// A kept time: a NUL (no line begins with one) and the milliseconds in 8
// bytes, least significant first.
constexpr char TimeMark = '\0';
constexpr std::size_t TimeBytes = 1 + 8;

bool HasKeptTime(std::string_view entry) { return entry.size() >= TimeBytes && entry[0] == TimeMark; }

std::int64_t KeptTime(std::string_view entry) {
  std::uint64_t ms = 0;
  for (std::size_t i = 8; i > 0; --i) ms = ms << 8 | static_cast<unsigned char>(entry[i]);
  return static_cast<std::int64_t>(ms);
}

}  // namespace

std::size_t TPlaybackStore::TagSize(std::string_view entry) {
  if (HasKeptTime(entry)) return TimeBytes;
  if (entry.empty() || entry[0] != '@') return 0;
  const std::size_t blank = entry.find(' ');
  return blank == std::string_view::npos ? 0 : blank + 1;
}

TPlaybackStore::TPlaybackStore(std::size_t blockSize) : BlockSize(std::max<std::size_t>(blockSize, 1)) {}

void TPlaybackStore::Append(std::string_view line) { AppendPieces({}, line); }

void TPlaybackStore::AppendPieces(std::string_view head, std::string_view line) {
  const std::size_t size = head.size() + line.size();
  // A line never spans two blocks; one longer than a block has a block of its own.
  if (Blocks.empty() || Blocks.back().size() + size > Blocks.back().capacity()) {
    Blocks.emplace_back();
    Blocks.back().reserve(std::max(BlockSize, size));
    BlockStarts.push_back(FirstLine + Offsets.size());
  }
  Offsets.push_back(static_cast<std::uint32_t>(Blocks.back().size()));
  Blocks.back().append(head).append(line);
  StoredBytes += size;
}

void TPlaybackStore::AppendTimed(std::int64_t unixMilliseconds, std::string_view line) {
  char time[TimeBytes];
  time[0] = TimeMark;
  auto ms = static_cast<std::uint64_t>(unixMilliseconds);
  for (std::size_t i = 1; i < TimeBytes; ++i, ms >>= 8) time[i] = static_cast<char>(ms & 0xFF);
  AppendPieces(std::string_view(time, TimeBytes), line);
}

std::string TPlaybackStore::GivenTag(std::string_view entry) const {
  if (HasKeptTime(entry)) return ServerTimeTag(KeptTime(entry)) + " ";
  return std::string(entry.substr(0, TagSize(entry)));
}

std::string_view TPlaybackStore::TextAt(std::size_t index) const {
  const std::string_view entry = View(index);
  return entry.substr(TagSize(entry));
}

std::size_t TPlaybackStore::GivenSize(std::size_t index, bool tagged) const {
  const std::string_view entry = View(index);
  const std::size_t text = entry.size() - TagSize(entry);
  return tagged ? GivenTag(entry).size() + text : text;
}

void TPlaybackStore::AppendGiven(std::size_t index, bool tagged, std::string& out) const {
  const std::string_view entry = View(index);
  if (tagged) out += GivenTag(entry);
  out.append(entry.substr(TagSize(entry)));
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
  std::string line;
  if (index < Offsets.size()) AppendGiven(index, true, line);
  return line;
}

std::vector<std::string> TPlaybackStore::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(Offsets.size());
  for (std::size_t i = 0; i < Offsets.size(); ++i) lines.push_back(Line(i));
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
