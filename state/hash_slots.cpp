#include "state/hash_slots.h"

#include <functional>
#include <utility>

namespace state {

namespace {

constexpr std::size_t FirstSlots = 16;

// Full past 13/16 of the slots: linear probing stays short below that (a
// miss looks at about 8 slots at 3/4 in use, 15 at 13/16: two or three cache
// lines), and the buddy table's 100,000 fit in 2^17 slots. At 3/4 the last
// doubling came at 98,304 entries: it moved every slot once more and left
// 1 MB unused.
bool Full(std::size_t count, std::size_t slots) { return 16 * (count + 1) > 13 * slots; }

}  // namespace

std::uint32_t THashSlots::HashOf(std::string_view key) {
  const std::size_t hash = std::hash<std::string_view>{}(key);
  // Both halves count: the slot is taken from the low bits.
  return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
}

void THashSlots::Rehash(std::size_t slots) {
  std::vector<TSlot> old(slots);
  old.swap(FSlots);
  for (const TSlot& slot : old) {
    if (slot.Value == None) continue;
    std::size_t at = Home(slot.Hash);
    while (FSlots[at].Value != None) at = (at + 1) & Mask();
    FSlots[at] = slot;
  }
}

void THashSlots::Reserve(std::size_t count) {
  std::size_t slots = FSlots.empty() ? FirstSlots : FSlots.size();
  while (Full(count, slots)) slots *= 2;
  if (slots != FSlots.size()) Rehash(slots);
}

void THashSlots::Insert(std::uint32_t hash, std::uint32_t value) {
  if (FSlots.empty() || Full(FCount, FSlots.size())) Rehash(FSlots.empty() ? FirstSlots : 2 * FSlots.size());
  std::size_t at = Home(hash);
  while (FSlots[at].Value != None) at = (at + 1) & Mask();
  FSlots[at] = TSlot{hash, value};
  ++FCount;
}

bool THashSlots::Erase(std::uint32_t hash, std::uint32_t value) {
  if (FSlots.empty()) return false;
  std::size_t at = Home(hash);
  for (;; at = (at + 1) & Mask()) {
    if (FSlots[at].Value == None) return false;
    if (FSlots[at].Hash == hash && FSlots[at].Value == value) break;
  }
  // Backward shift: a later slot of the same run whose home lies at or
  // before the hole moves into it, so no lookup meets an empty slot early.
  std::size_t hole = at;
  for (std::size_t next = (hole + 1) & Mask(); FSlots[next].Value != None; next = (next + 1) & Mask()) {
    const std::size_t home = Home(FSlots[next].Hash);
    // Whether home lies cyclically in (hole, next]: then the slot stays.
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    FSlots[hole] = FSlots[next];
    hole = next;
  }
  FSlots[hole] = TSlot{};
  --FCount;
  return true;
}

void THashSlots::Clear() {
  std::vector<TSlot>().swap(FSlots);
  FCount = 0;
}

}  // namespace state
