#pragma once
// Ids of the items of an array (a vector, a TChunkedArray) that keeps its
// freed places for reuse: an item's id stays its own while it lives, whatever
// is freed around it.

#include <cstdint>
#include <vector>

namespace state {

// The id for a new item: one freed before, else a new place at the end of items.
template <typename TItems>
std::uint32_t TakeId(std::vector<std::uint32_t>& freeIds, TItems& items) {
  if (!freeIds.empty()) {
    const std::uint32_t id = freeIds.back();
    freeIds.pop_back();
    return id;
  }
  items.emplace_back();
  return static_cast<std::uint32_t>(items.size() - 1);
}

}  // namespace state
