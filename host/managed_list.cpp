// Lists of object references; a managed list owns and frees its entries.

#include <stdexcept>
#include <string>

#include "host/plugin_objs.h"

namespace host {

namespace {

[[noreturn]] void ListIndexError(std::int32_t index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

void Free(TManagedItem* item) {
  if (item == nullptr) return;
  item->BeforeDestruction();
  delete item;
}

}  // namespace

TManagedItem* TList::Get(std::int32_t index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return FList[static_cast<std::size_t>(index)];
}

void TList::Put(std::int32_t index, TManagedItem* item) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  FList[static_cast<std::size_t>(index)] = item;
}

std::int32_t TList::Add(TManagedItem* item) {
  FList.push_back(item);
  return Count() - 1;
}

void TList::Delete(std::int32_t index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  FList.erase(FList.begin() + index);
}

void TList::Clear() { FList.clear(); }

TManagedList::~TManagedList() { TManagedList::Clear(); }

std::int32_t TManagedList::AssignedCount() const {
  std::int32_t count = 0;
  for (const TManagedItem* item : FList) {
    if (item != nullptr) ++count;
  }
  return count;
}

void TManagedList::DeleteAndFree(std::int32_t index) {
  if (index >= 0 && index < Count()) {
    // The entry is emptied first: the item's last words may reach this list.
    TManagedItem* item = FList[static_cast<std::size_t>(index)];
    FList[static_cast<std::size_t>(index)] = nullptr;
    Free(item);
  }
  Delete(index);
}

void TManagedList::Clear() {
  // Last to first; an entry added while an item is freed goes the same way.
  while (Count() > 0) DeleteAndFree(Count() - 1);
  TList::Clear();
}

TPIItem* TPIItemsList::Item(std::int32_t index) const { return dynamic_cast<TPIItem*>(Get(index)); }

TPrefDialog* TPrefDialogsList::Page(std::int32_t index) const {
  return dynamic_cast<TPrefDialog*>(Get(index));
}

}  // namespace host
