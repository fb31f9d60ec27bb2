#include "state/short_text.h"

#include <cstring>
#include <ostream>
#include <utility>

namespace state {

char* TShortText::HeapData() const {
  char* pointer;
  std::memcpy(&pointer, FBytes, sizeof pointer);
  return pointer;
}

const char* TShortText::data() const { return Heap() ? HeapData() : FBytes; }

std::size_t TShortText::size() const {
  if (!Heap()) return static_cast<unsigned char>(FBytes[Tag]);
  std::uint32_t length;
  std::memcpy(&length, FBytes + sizeof(char*), sizeof length);
  return length;
}

void TShortText::Set(std::string_view text) {
  if (text.size() < Tag) {
    std::memcpy(FBytes, text.data(), text.size());
    FBytes[Tag] = static_cast<char>(text.size());
    return;
  }
  // Texts come from single frames, far below 4 GiB.
  const auto length = static_cast<std::uint32_t>(text.size());
  char* pointer = new char[length];
  std::memcpy(pointer, text.data(), length);
  std::memcpy(FBytes, &pointer, sizeof pointer);
  std::memcpy(FBytes + sizeof pointer, &length, sizeof length);
  FBytes[Tag] = static_cast<char>(OnHeap);
}

void TShortText::Take(TShortText& other) noexcept {
  std::memcpy(FBytes, other.FBytes, sizeof FBytes);
  other.FBytes[Tag] = 0;
}

void TShortText::Free() noexcept {
  if (Heap()) delete[] HeapData();
  FBytes[Tag] = 0;
}

TShortText& TShortText::operator=(const TShortText& other) {
  if (this != &other) *this = other.View();
  return *this;
}

TShortText& TShortText::operator=(TShortText&& other) noexcept {
  if (this != &other) {
    Free();
    Take(other);
  }
  return *this;
}

TShortText& TShortText::operator=(std::string_view text) {
  if (!Heap() && text.size() < Tag) {
    std::memmove(FBytes, text.data(), text.size());  // text may be this one's own bytes
    FBytes[Tag] = static_cast<char>(text.size());
    return *this;
  }
  // text may lie inside this one's own heap bytes: copy before freeing.
  TShortText copy(text);
  return *this = std::move(copy);
}

std::ostream& operator<<(std::ostream& out, const TShortText& text) { return out << text.View(); }

}  // namespace state
