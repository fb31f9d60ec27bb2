#include "platform/profile.h"

#include <vector>

#include "windows_api.h"

namespace platform {
namespace {

constexpr char CrLf[] = "\r\n";
constexpr DWORD FirstBufferSize = 256;
constexpr DWORD MaxBufferSize = 1u << 24;

bool HasLineBreak(const std::string& text) { return text.find_first_of(CrLf) != std::string::npos; }

// A NUL would end the name or value where Windows reads it: a different key.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName) {
  // Windows gives back as much as fits and says so by filling the buffer to
  // size - 1: ask again with more room until the value fits.
  for (DWORD size = FirstBufferSize; size <= MaxBufferSize; size *= 2) {
    std::vector<char> buffer(size);
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                                  size, fileName.c_str());
    if (length + 1 < size) return std::string(buffer.data(), length);
  }
  return defaultValue;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName) {
  // A line break would make a second line of the value: a new key or section
  // that nobody wrote, and a value that no longer reads back.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || fileName.empty()) return false;
  if (HasNul(section) || HasNul(key) || HasNul(value) || HasNul(fileName)) return false;
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName.c_str()) != 0;
}

}  // namespace platform
