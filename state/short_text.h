#pragma once
// TShortText: a text that holds up to 15 bytes in its own 16 bytes and only a
// longer one on the heap. The buddy table keeps six texts a buddy, almost all
// of them a few bytes ("0", "1700000000", " O"), for up to 100,000 buddies.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace state {

class TShortText {
 public:
  TShortText() noexcept { FBytes[Tag] = 0; }
  TShortText(std::string_view text) { Set(text); }
  TShortText(const char* text) { Set(text); }
  TShortText(const std::string& text) { Set(text); }
  TShortText(const TShortText& other) { Set(other.View()); }
  TShortText(TShortText&& other) noexcept { Take(other); }
  ~TShortText() { Free(); }

  TShortText& operator=(const TShortText& other);
  TShortText& operator=(TShortText&& other) noexcept;
  TShortText& operator=(std::string_view text);
  TShortText& operator=(const char* text) { return *this = std::string_view(text); }
  TShortText& operator=(const std::string& text) { return *this = std::string_view(text); }

  std::string_view View() const { return {data(), size()}; }
  operator std::string_view() const { return View(); }
  operator std::string() const { return std::string(View()); }

  const char* data() const;
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  char operator[](std::size_t at) const { return data()[at]; }

  friend bool operator==(const TShortText& a, const TShortText& b) { return a.View() == b.View(); }
  friend bool operator==(const TShortText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const TShortText& a, const char* b) { return a.View() == std::string_view(b); }
  friend bool operator==(const TShortText& a, const std::string& b) { return a.View() == std::string_view(b); }

 private:
  static constexpr std::size_t Tag = 15;          // the inline length, or OnHeap
  static constexpr unsigned char OnHeap = 0xFF;
  bool Heap() const { return static_cast<unsigned char>(FBytes[Tag]) == OnHeap; }
  char* HeapData() const;
  void Set(std::string_view text);
  void Take(TShortText& other) noexcept;
  void Free() noexcept;

  // Inline: the bytes, then their count in the last byte. On the heap: the
  // pointer, then the length, then OnHeap in the last byte.
  alignas(void*) char FBytes[16];
};

std::ostream& operator<<(std::ostream& out, const TShortText& text);

}  // namespace state
