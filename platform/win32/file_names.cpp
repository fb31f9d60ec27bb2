#include "platform/file_names.h"

#include <vector>

#include "system_text.h"
#include "windows_api.h"

namespace platform {
namespace {

std::wstring ShortName(const std::wstring& path) {
  const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return std::wstring();
  std::vector<wchar_t> buffer(length);
  const DWORD written = GetShortPathNameW(path.c_str(), buffer.data(), length);
  return written != 0 && written < length ? std::wstring(buffer.data(), written) : std::wstring();
}

}  // namespace

std::filesystem::path PathFromSystemName(const std::string& name) {
  return std::filesystem::path(WideFromSystemText(name));
}

bool SystemNameFromPath(const std::filesystem::path& path, std::string& name) {
  if (SystemTextFromWide(path.generic_wstring(), name)) return true;
  // A folder named outside the code page (a user's own name, often) may still
  // have a short name of plain letters.
  const std::wstring shortName = ShortName(path.wstring());
  std::string shortText;
  if (shortName.empty() || !SystemTextFromWide(std::filesystem::path(shortName).generic_wstring(), shortText))
    return false;
  name = shortText;
  return true;
}

std::string SystemNameFromPath(const std::filesystem::path& path) {
  std::string name;
  SystemNameFromPath(path, name);
  return name;
}

std::filesystem::path EnvironmentPath(const char* variable) {
  const std::wstring name = WideFromSystemText(variable);
  const DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (length == 0) return std::filesystem::path();
  std::vector<wchar_t> buffer(length);
  const DWORD written = GetEnvironmentVariableW(name.c_str(), buffer.data(), length);
  if (written == 0 || written >= length) return std::filesystem::path();
  return std::filesystem::path(std::wstring(buffer.data(), written));
}

}  // namespace platform
