#pragma once
// THashSlots: an index from a 32-bit hash to 32-bit values (positions in a
// table kept elsewhere), in one array of slots with open addressing, 8 bytes
// a slot. The table's owner keeps the keys: a lookup gives each value stored
// under the hash to a test that compares the key. One value may be stored
// under a hash more than once, and many values under one hash.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace state {

class THashSlots {
 public:
  static constexpr std::uint32_t None = 0xFFFFFFFFu;

  static std::uint32_t HashOf(std::string_view key);

  std::size_t Size() const { return FCount; }
  void Insert(std::uint32_t hash, std::uint32_t value);
  // Removes one slot holding value under hash; false when there is none.
  bool Erase(std::uint32_t hash, std::uint32_t value);
  // Empties the index and gives its memory back.
  void Clear();
  // Reserves room for count values without growing on the way.
  void Reserve(std::size_t count);

  // The first value under hash, in the order of the slots, for which
  // matches(value) holds; None when none does.
  template <class TMatches>
  std::uint32_t Find(std::uint32_t hash, TMatches&& matches) const {
    if (FSlots.empty()) return None;
    for (std::size_t at = Home(hash);; at = (at + 1) & Mask()) {
      const TSlot& slot = FSlots[at];
      if (slot.Value == None) return None;
      if (slot.Hash == hash && matches(slot.Value)) return slot.Value;
    }
  }
  // Every stored value is replaced by moved(value) (which must stay apart from None).
  template <class TMoved>
  void MoveValues(TMoved&& moved) {
    for (TSlot& slot : FSlots)
      if (slot.Value != None) slot.Value = moved(slot.Value);
  }

 private:
  struct TSlot {
    std::uint32_t Hash = 0;
    std::uint32_t Value = None;
  };
  std::size_t Mask() const { return FSlots.size() - 1; }
  std::size_t Home(std::uint32_t hash) const { return hash & Mask(); }
  void Rehash(std::size_t slots);

  std::vector<TSlot> FSlots;  // a power of two of them, at most 13/16 in use
  std::size_t FCount = 0;
};

}  // namespace state
