#pragma once
// TChunkedArray: items by index, kept in chunks of a fixed power of two, so
// that growing never moves what is already there. A vector that doubles
// copies all its items at each step; at 100,000 buddies those copies go to
// memory no cache holds any more, and the sign-on waits for them.

#include <cstddef>
#include <memory>
#include <vector>

namespace state {

template <typename T, std::size_t ChunkBits = 8>
class TChunkedArray {
 public:
  static constexpr std::size_t ChunkItems = std::size_t{1} << ChunkBits;

  std::size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  // index < size(), as for a vector's [].
  T& operator[](std::size_t index) { return Chunks[index >> ChunkBits][index & (ChunkItems - 1)]; }
  const T& operator[](std::size_t index) const { return Chunks[index >> ChunkBits][index & (ChunkItems - 1)]; }

  T& emplace_back() {
    if (Count == Chunks.size() * ChunkItems) Chunks.push_back(std::make_unique<T[]>(ChunkItems));
    return (*this)[Count++];
  }
  // Empties the array and gives its memory back.
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(Chunks);
    Count = 0;
  }

 private:
  // Every item of a chunk is made with it: items past size() stay as made.
  std::vector<std::unique_ptr<T[]>> Chunks;
  std::size_t Count = 0;
};

}  // namespace state
