#include "state/buddy_table.h"

#include <algorithm>
#include <stdexcept>

#include "state/free_ids.h"

namespace state {

std::size_t TBuddyTable::ChunkOf(std::size_t index) const {
  if (LastChunk < Chunks.size()) {
    const TChunk& last = *Chunks[LastChunk];
    if (index >= last.Start && index < last.Start + last.Entries.size()) return LastChunk;
    if (LastChunk + 1 < Chunks.size() && index == last.Start + last.Entries.size()) return ++LastChunk;
  }
  const auto after = std::upper_bound(Chunks.begin(), Chunks.end(), index,
                                      [](std::size_t at, const std::unique_ptr<TChunk>& chunk) { return at < chunk->Start; });
  LastChunk = static_cast<std::size_t>(after - Chunks.begin()) - 1;
  return LastChunk;
}

buddy_rec& TBuddyTable::Entry(std::size_t index) const {
  TChunk& chunk = *Chunks[ChunkOf(index)];
  return chunk.Entries[index - chunk.Start];
}

buddy_rec& TBuddyTable::at(std::size_t index) {
  if (index >= Count) throw std::out_of_range("buddy table index");
  return Entry(index);
}

const buddy_rec& TBuddyTable::at(std::size_t index) const {
  if (index >= Count) throw std::out_of_range("buddy table index");
  return Entry(index);
}

std::uint32_t TBuddyTable::IdAt(std::size_t index) const {
  const TChunk& chunk = *Chunks[ChunkOf(index)];
  return chunk.Ids[index - chunk.Start];
}

std::size_t TBuddyTable::IndexOf(std::uint32_t id) const {
  const TPlace& place = Places[id];
  return place.Chunk->Start + place.Offset;
}

const buddy_rec& TBuddyTable::ById(std::uint32_t id) const {
  const TPlace& place = Places[id];
  return place.Chunk->Entries[place.Offset];
}

std::uint32_t TBuddyTable::Append() {
  if (Chunks.empty() || Chunks.back()->Entries.size() == ChunkEntries) {
    auto chunk = std::make_unique<TChunk>();
    chunk->Entries.reserve(ChunkEntries);
    chunk->Ids.reserve(ChunkEntries);
    chunk->Start = Count;
    Chunks.push_back(std::move(chunk));
  }
  const std::uint32_t id = TakeId(FreeIds, Places);
  TChunk& chunk = *Chunks.back();
  Places[id] = TPlace{&chunk, static_cast<std::uint32_t>(chunk.Entries.size())};
  chunk.Entries.emplace_back();
  chunk.Ids.push_back(id);
  ++Count;
  return id;
}

void TBuddyTable::Remove(const std::vector<std::int32_t>& indexes) {
  if (indexes.empty()) return;
  std::size_t next = 0;
  std::size_t firstChunk = ChunkOf(static_cast<std::size_t>(indexes.front()));
  for (std::size_t c = firstChunk; c < Chunks.size() && next < indexes.size(); ++c) {
    TChunk& chunk = *Chunks[c];
    const std::size_t end = chunk.Start + chunk.Entries.size();
    if (static_cast<std::size_t>(indexes[next]) >= end) continue;
    // One pass over this chunk moves its kept entries down over the removed ones.
    std::size_t to = static_cast<std::size_t>(indexes[next]) - chunk.Start;
    for (std::size_t from = to; from < chunk.Entries.size(); ++from) {
      if (next < indexes.size() && static_cast<std::size_t>(indexes[next]) == chunk.Start + from) {
        const std::uint32_t id = chunk.Ids[from];
        Places[id] = TPlace{};
        FreeIds.push_back(id);
        ++next;
        continue;
      }
      if (to != from) {
        chunk.Entries[to] = std::move(chunk.Entries[from]);
        chunk.Ids[to] = chunk.Ids[from];
        Places[chunk.Ids[to]].Offset = static_cast<std::uint32_t>(to);
      }
      ++to;
    }
    chunk.Entries.resize(to);
    chunk.Ids.resize(to);
    // A chunk left nearly empty gives its room back.
    if (to > 0 && to < ChunkEntries / 4) {
      chunk.Entries.shrink_to_fit();
      chunk.Ids.shrink_to_fit();
    }
  }
  Count -= indexes.size();
  std::erase_if(Chunks, [](const std::unique_ptr<TChunk>& chunk) { return chunk->Entries.empty(); });
  // The starts follow; chunks are a few dozen entries each, so these are few.
  firstChunk = std::min(firstChunk, Chunks.size());
  std::size_t start = firstChunk == 0 ? 0 : Chunks[firstChunk - 1]->Start + Chunks[firstChunk - 1]->Entries.size();
  for (std::size_t c = firstChunk; c < Chunks.size(); ++c) {
    Chunks[c]->Start = start;
    start += Chunks[c]->Entries.size();
  }
  LastChunk = 0;
}

void TBuddyTable::Clear() {
  std::vector<std::unique_ptr<TChunk>>().swap(Chunks);
  Places.clear();
  std::vector<std::uint32_t>().swap(FreeIds);
  Count = 0;
  LastChunk = 0;
}

}  // namespace state
