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

namespace {

// A line kept with its time costs 9 bytes more, not the 31 of its tag, and is
// given back with the tag only to a client that asked for it; a line whose
// tag is part of it (one that came back unsent) is given back as it was.
TEST(PlaybackStore, KeepsATimeInNineBytesAndGivesItAsATagOnlyWhenAsked) {
  TPlaybackStore store(40);  // small blocks: entries cross into new ones
  const std::string tagged = "@time=2026-12-25T20:34:56.789Z :a JOIN #c\r\n";
  const struct {
    std::int64_t Ms;  // -1000000 stands for a line kept without a time
    std::string Line;
    std::string Tag;
  } cases[] = {
      {1798230896789, ":bob PRIVMSG u :hi\r\n", "@time=2026-12-25T20:34:56.789Z "},
      {0, ":a PART #c\r\n", "@time=1970-01-01T00:00:00.000Z "},
      {-1, ":a JOIN #c\r\n", "@time=1969-12-31T23:59:59.999Z "},
      {4102444799999, std::string(60, 'x') + "\r\n", "@time=2099-12-31T23:59:59.999Z "},
      {-1000000, ":plain line\r\n", ""},
      {-1000000, tagged, ""},
  };
  std::size_t held = 0;
  for (const auto& c : cases) {
    if (c.Ms == -1000000) {
      store.Append(c.Line);
      held += c.Line.size();
    } else {
      store.AppendTimed(c.Ms, c.Line);
      held += 9 + c.Line.size();
    }
  }
  EXPECT_EQ(store.Bytes(), held);
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(store.Line(i), c.Tag + c.Line) << i;
    EXPECT_EQ(store.TextAt(i), c.Line) << i;
    std::string asked, notAsked;
    store.AppendGiven(i, true, asked);
    store.AppendGiven(i, false, notAsked);
    EXPECT_EQ(asked, c.Tag + c.Line) << i;
    EXPECT_EQ(notAsked, c.Line) << i;
    EXPECT_EQ(store.GivenSize(i, true), asked.size()) << i;
    EXPECT_EQ(store.GivenSize(i, false), notAsked.size()) << i;
  }
  const std::size_t last = std::size(cases) - 1;
  EXPECT_EQ(store.Line(last), tagged);
  EXPECT_EQ(store.TextAt(last), ":a JOIN #c\r\n");
  EXPECT_EQ(store.GivenSize(last, false), std::string(":a JOIN #c\r\n").size());
  EXPECT_EQ(store.GivenSize(last, true), tagged.size());

  // The oldest go with their kept times; the rest read as before.
  store.DropOldest();
  store.DropOldest();
  EXPECT_EQ(store.Line(0), cases[2].Tag + cases[2].Line);
  EXPECT_EQ(store.Bytes(), held - (9 + cases[0].Line.size()) - (9 + cases[1].Line.size()));
}

}  // namespace
