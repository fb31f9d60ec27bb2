// Texts into fixed fields and onto the library's heap.

#include <cstring>

#include "host/plugin_objs.h"

namespace host {

void CopyToField(std::string_view text, char* field, std::size_t size) {
  if (field == nullptr || size == 0) return;
  std::memset(field, 0, size);
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), length);
}

char* DupText(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

void FreeText(char*& holder) {
  delete[] holder;
  holder = nullptr;
}

void ReplaceText(char*& holder, const char* text) {
  // Copy before releasing: the new text may be the holder's own.
  char* copy = DupText(text);
  FreeText(holder);
  holder = copy;
}

}  // namespace host
