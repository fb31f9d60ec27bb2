#pragma once
// The buddy table's entry, buddy_rec, and TBuddyTable, the entries in their
// order, read like an array (size, [], at, back, begin and end). They are kept
// in chunks of a few dozen, each entry known by an id that does not change
// while it lives, so that removing entries moves only the others of their
// chunks, whatever the table's size. Only TBuddyList adds and removes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "state/chunked_array.h"
#include "state/short_text.h"

namespace state {

// Texts as the server sent them, each in 16 bytes while it is short (and
// these almost always are): a buddy table of 100,000 stays small.
struct buddy_rec {
  TShortText BuddyName;     // as the server sent it; the key of FindBuddy
  TShortText OnlineFlag;    // never filled
  TShortText WarningLevel;
  TShortText SignonTime;    // "0" means offline
  TShortText IdleTime;      // minutes
  TShortText UserClass;
  bool AwayFlag = false;    // the channel was last told this buddy is away
  // Where its owner keeps what goes with the entry (the bridge: the entry of
  // its nick); a hint, checked where it is used.
  std::uint32_t NickId = 0xFFFFFFFFu;
};

class TBuddyTable {
  struct TChunk {
    std::vector<buddy_rec> Entries;
    std::vector<std::uint32_t> Ids;
    std::size_t Start = 0;  // the index of its first entry in the table
  };

 public:
  static constexpr std::size_t ChunkEntries = 64;

  TBuddyTable() = default;
  TBuddyTable(const TBuddyTable&) = delete;
  TBuddyTable& operator=(const TBuddyTable&) = delete;

  std::size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  buddy_rec& operator[](std::size_t index) { return Entry(index); }
  const buddy_rec& operator[](std::size_t index) const { return Entry(index); }
  // Throws std::out_of_range past the end.
  buddy_rec& at(std::size_t index);
  const buddy_rec& at(std::size_t index) const;
  buddy_rec& back() { return Entry(Count - 1); }
  const buddy_rec& back() const { return Entry(Count - 1); }

  template <typename TEntry>
  class TIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = buddy_rec;
    using difference_type = std::ptrdiff_t;
    using pointer = TEntry*;
    using reference = TEntry&;

    TIterator() = default;
    TIterator(const TBuddyTable* table, std::size_t chunk) : Table(table), Chunk(chunk) {}
    reference operator*() const { return Table->Chunks[Chunk]->Entries[Offset]; }
    pointer operator->() const { return &**this; }
    TIterator& operator++() {
      if (++Offset == Table->Chunks[Chunk]->Entries.size()) {
        ++Chunk;
        Offset = 0;
      }
      return *this;
    }
    TIterator operator++(int) {
      TIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const TIterator& other) const { return Chunk == other.Chunk && Offset == other.Offset; }

   private:
    const TBuddyTable* Table = nullptr;
    std::size_t Chunk = 0;
    std::size_t Offset = 0;
  };
  using iterator = TIterator<buddy_rec>;
  using const_iterator = TIterator<const buddy_rec>;
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, Chunks.size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Chunks.size()); }

 private:
  friend class TBuddyList;
  struct TPlace {
    TChunk* Chunk = nullptr;  // nullptr: the id is free
    std::uint32_t Offset = 0;
  };

  // A new entry at the end; returns its id.
  std::uint32_t Append();
  // Removes the entries at indexes (ascending, each once, all inside the table).
  void Remove(const std::vector<std::int32_t>& indexes);
  void Clear();
  std::uint32_t IdAt(std::size_t index) const;
  std::size_t IndexOf(std::uint32_t id) const;
  const buddy_rec& ById(std::uint32_t id) const;
  buddy_rec& Entry(std::size_t index) const;
  std::size_t ChunkOf(std::size_t index) const;

  std::vector<std::unique_ptr<TChunk>> Chunks;  // none of them empty
  TChunkedArray<TPlace> Places;                 // by id
  std::vector<std::uint32_t> FreeIds;
  std::size_t Count = 0;
  mutable std::size_t LastChunk = 0;  // where the last entry looked up by index was: walks go chunk by chunk
};

}  // namespace state
