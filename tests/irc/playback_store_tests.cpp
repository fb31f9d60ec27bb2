// The playback store: lines back to back in blocks, read back exactly, the
// oldest dropped with their blocks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "irc/playback_store.h"

namespace {

using irc::TPlaybackStore;

// Lines of every length around a small block's size, so that some fill a
// block exactly, some start a new one and one is longer than a block.
std::vector<std::string> MixedLines() {
  std::vector<std::string> lines;
  for (std::size_t length : {5u, 11u, 16u, 1u, 0u, 16u, 40u, 7u, 9u, 2u}) {
    lines.push_back(std::string(length, static_cast<char>('a' + lines.size())));
  }
  return lines;
}

std::string Joined(const TPlaybackStore& store) {
  std::string bytes;
  store.ForEachPiece([&bytes](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

TEST(PlaybackStore, GivesBackEveryLineExactlyAcrossBlocks) {
  TPlaybackStore store(16);
  const std::vector<std::string> lines = MixedLines();
  std::string all;
  for (const std::string& line : lines) {
    store.Append(line);
    all += line;
  }
  EXPECT_EQ(store.Lines(), lines);
  EXPECT_EQ(store.Count(), lines.size());
  EXPECT_EQ(store.Bytes(), all.size());
  EXPECT_EQ(store.Line(6), lines[6]);
  EXPECT_EQ(store.Line(lines.size()), "");
  EXPECT_EQ(Joined(store), all);
}

TEST(PlaybackStore, DroppingTheOldestKeepsTheRestInOrder) {
  TPlaybackStore store(16);
  const std::vector<std::string> lines = MixedLines();
  for (const std::string& line : lines) store.Append(line);
  for (std::size_t dropped = 1; dropped <= lines.size(); ++dropped) {
    store.DropOldest();
    const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(dropped), lines.end());
    ASSERT_EQ(store.Lines(), rest) << dropped;
    std::string bytes;
    for (const std::string& line : rest) bytes += line;
    ASSERT_EQ(Joined(store), bytes) << dropped;
    ASSERT_EQ(store.Bytes(), bytes.size()) << dropped;
  }
  EXPECT_TRUE(store.Empty());
  // Emptied, it takes lines as a new one does.
  store.DropOldest();
  store.Append("again");
  EXPECT_EQ(store.Lines(), std::vector<std::string>{"again"});
}

}  // namespace
