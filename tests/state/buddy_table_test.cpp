// The buddy table against a plain array and a walk over it: appends,
// respellings, renames and removals in every mix, across many chunks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "state/chunked_array.h"
#include "state/gateway_state.h"
#include "state/hash_slots.h"
#include "state/screen_name.h"
#include "state/short_text.h"

namespace state {
namespace {

struct TModelEntry {
  std::string Name;
  std::string Signon;
};

void ExpectLikeTheModel(const TBuddyList& list, const std::vector<TModelEntry>& model, const std::string& step) {
  ASSERT_EQ(list.BuddyTable.size(), model.size()) << step;
  ASSERT_EQ(list.BuddyLast, static_cast<std::int32_t>(model.size()) - 1) << step;
  std::size_t at = 0;
  for (const buddy_rec& entry : list.BuddyTable) {
    ASSERT_EQ(entry.BuddyName, model[at].Name) << step << " at " << at;
    ASSERT_EQ(list.BuddyTable[at].SignonTime, model[at].Signon) << step << " at " << at;
    ++at;
  }
  // Names the model holds (every one of a small table, a sample of a large
  // one), in other spellings too, and one it does not.
  std::vector<std::string> names{"nobody"};
  const std::size_t stride = model.size() / 24 + 1;
  for (std::size_t i = step.size() % stride; i < model.size(); i += stride) names.push_back(model[i].Name);
  for (const std::string& name : names) {
    for (const std::string& spelling : {name, " " + name, NormalizeScreenName(name)}) {
      std::vector<std::int32_t> walked;
      for (std::size_t i = 0; i < model.size(); ++i)
        if (SameScreenName(model[i].Name, spelling)) walked.push_back(static_cast<std::int32_t>(i));
      ASSERT_EQ(list.FindBuddies(spelling), walked) << step << ": " << spelling;
      ASSERT_EQ(list.FindBuddy(spelling), walked.empty() ? -1 : walked.front()) << step << ": " << spelling;
    }
  }
}

TEST(BuddyTable, StaysLikeAPlainArrayThroughEveryMixOfChanges) {
  std::mt19937 random(7);
  TBuddyList list;
  std::vector<TModelEntry> model;
  // Few users, many spellings: repeats of one user are the hard case.
  const auto someName = [&random] {
    std::string name = "u" + std::to_string(random() % 150);
    if (random() % 4 == 0) name = " U" + name.substr(1);
    return name;
  };
  std::size_t largest = 0;
  for (int step = 0; step < 4000; ++step) {
    const unsigned choice = random() % 10;
    const std::string what = "step " + std::to_string(step);
    if (choice < 6 || model.empty()) {
      const std::string name = someName();
      const std::string signon = std::to_string(step);
      EXPECT_EQ(list.AppendBuddyEntry(name, "0", signon, "0", "", false), static_cast<std::int32_t>(model.size()));
      model.push_back({name, signon});
    } else if (choice < 7) {
      // Removals in any order, repeated, and outside the table.
      std::vector<std::int32_t> indexes{-1, static_cast<std::int32_t>(model.size())};
      for (unsigned n = random() % 9; n > 0; --n) indexes.push_back(static_cast<std::int32_t>(random() % model.size()));
      if (!indexes.empty()) indexes.push_back(indexes.back());
      std::vector<std::int32_t> gone(indexes);
      std::sort(gone.begin(), gone.end());
      gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
      for (auto index = gone.rbegin(); index != gone.rend(); ++index)
        if (*index >= 0 && *index < static_cast<std::int32_t>(model.size())) model.erase(model.begin() + *index);
      list.DeleteBuddies(indexes);
    } else if (choice < 8) {
      const auto index = static_cast<std::int32_t>(random() % model.size());
      model.erase(model.begin() + index);
      list.DeleteBuddy(index);
    } else if (choice < 9) {
      // Another spelling of the same user, or another user altogether.
      const auto index = static_cast<std::int32_t>(random() % model.size());
      const std::string name = random() % 2 == 0 ? "  " + model[index].Name : someName();
      model[index].Name = name;
      list.SetBuddyName(index, name);
    } else if (random() % 100 == 0) {
      model.clear();
      list.DeleteAllBuddies();
    }
    largest = std::max(largest, model.size());
    ExpectLikeTheModel(list, model, what);
    if (HasFatalFailure()) return;
  }
  ExpectLikeTheModel(list, model, "the end");
  EXPECT_GT(largest, 4 * TBuddyTable::ChunkEntries);  // the changes met many chunks
}

TEST(BuddyTable, ReadsLikeAnArrayAndSaysWhenAnIndexIsPastTheEnd) {
  TBuddyList list;
  EXPECT_TRUE(list.BuddyTable.empty());
  EXPECT_EQ(list.BuddyTable.begin(), list.BuddyTable.end());
  for (int i = 0; i < 200; ++i) list.AppendBuddyEntry("b" + std::to_string(i), "0", "0", "0", "", false);
  list.BuddyTable.back().IdleTime = "idle";
  EXPECT_EQ(list.BuddyTable[199].IdleTime, "idle");
  EXPECT_EQ(list.BuddyTable.at(64).BuddyName, "b64");
  EXPECT_THROW(list.BuddyTable.at(200), std::out_of_range);
  // Backwards, across the chunks, as well as forwards.
  for (std::size_t i = 200; i-- > 0;) ASSERT_EQ(list.BuddyTable[i].BuddyName, "b" + std::to_string(i));
}

// What the array is for: growing never moves an item, so that no copy of a
// large table is made; each item keeps its value across chunk edges.
TEST(ChunkedArray, GrowsWithoutMovingWhatItHolds) {
  TChunkedArray<std::string, 2> items;  // chunks of four
  std::vector<const std::string*> places;
  for (int i = 0; i < 21; ++i) {
    items.emplace_back() = "item " + std::to_string(i);
    places.push_back(&items[places.size()]);
    ASSERT_EQ(items.size(), places.size());
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(&items[i], places[i]) << i;
    EXPECT_EQ(items[i], "item " + std::to_string(i));
  }
  items.clear();
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(items.emplace_back(), "");  // a new item after the clear, not an old one
  EXPECT_EQ(items.size(), 1u);
}

// Values under few hashes, so that runs of slots wrap around the end of the
// array and erasures shift what follows them.
TEST(HashSlots, FindsEveryValueStoredUnderItsHashThroughInsertsAndErasures) {
  std::mt19937 random(11);
  THashSlots slots;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> model;
  for (int step = 0; step < 4000; ++step) {
    if (model.empty() || random() % 3 != 0) {
      const std::uint32_t hash = (random() % 6) * 0x40000000u + static_cast<std::uint32_t>(random() % 3) - 1u;
      const auto value = static_cast<std::uint32_t>(step);
      slots.Insert(hash, value);
      model.emplace_back(hash, value);
    } else {
      const std::size_t at = random() % model.size();
      EXPECT_TRUE(slots.Erase(model[at].first, model[at].second));
      EXPECT_FALSE(slots.Erase(model[at].first, model[at].second + 100000));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(slots.Size(), model.size());
    if (step % 50 != 0) continue;
    for (const auto& [hash, value] : model) {
      const std::uint32_t expected = value;
      ASSERT_EQ(slots.Find(hash, [expected](std::uint32_t found) { return found == expected; }), expected)
          << "step " << step;
    }
  }
}

TEST(ShortText, HoldsEveryLengthAndByteAndSurvivesCopiesMovesAndSelfAssignment) {
  for (const std::size_t length : {0, 1, 14, 15, 16, 40, 300}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(i * 37));  // NUL and high bytes too
    TShortText held(text);
    EXPECT_EQ(held.size(), length);
    EXPECT_EQ(std::string(held), text);
    TShortText copy(held);
    TShortText moved(std::move(copy));
    EXPECT_EQ(moved, text);
    EXPECT_TRUE(copy.empty());  // a moved-from text is empty, not shared
    held = held.View().substr(length / 2);  // from its own bytes
    EXPECT_EQ(held, text.substr(length / 2)) << length;
    held = moved;
    moved = "x";
    EXPECT_EQ(held, text);
    EXPECT_EQ(moved, "x");
  }
}

}  // namespace
}  // namespace state
