#include "platform/library.h"

#include "windows_api.h"

namespace platform {
namespace {

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string result = length != 0 && text != nullptr ? std::string(text, length) : "";
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) result.pop_back();
  return "error " + std::to_string(code) + (result.empty() ? "" : " (" + result + ")");
}

}  // namespace

TLibrary LoadLibrary(const std::string& path, std::string& error) {
  // A plugin's own dependencies are looked for beside it, not beside the host.
  ::HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) error = SystemErrorText(GetLastError());
  return reinterpret_cast<TLibrary>(module);
}

void* GetProcAddress(TLibrary library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<::HMODULE>(library), name));
}

void FreeLibrary(TLibrary library) {
  if (library) ::FreeLibrary(static_cast<::HMODULE>(library));
}

std::string ProgramFileName() {
  std::string name(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return "";
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    if (name.size() > 32768) return "";
    name.resize(name.size() * 2);
  }
}

std::string PluginFileName(const std::string& baseName) { return baseName + ".dll"; }

}  // namespace platform
