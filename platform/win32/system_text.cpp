#include "system_text.h"

#include "windows_api.h"

namespace platform {

std::wstring WideFromSystemText(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

bool SystemTextFromWide(const std::wstring& text, std::string& result) {
  result.clear();
  if (text.empty()) return true;
  // A UTF-8 code page holds every character, and takes no question whether it did.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lost = FALSE;
  BOOL* const lostFlag = utf8 ? nullptr : &lost;
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, lostFlag);
  result.assign(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), size, result.data(), length, nullptr, lostFlag);
  return length > 0 && !lost;
}

}  // namespace platform
