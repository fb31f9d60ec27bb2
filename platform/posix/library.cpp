#include "platform/library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

TLibrary LoadLibrary(const std::string& path, std::string& error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* text = dlerror();
    error = text != nullptr ? text : "unknown error";
  }
  return module;
}

void* GetProcAddress(TLibrary library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void FreeLibrary(TLibrary library) {
  if (library) dlclose(library);
}

std::string ProgramFileName() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string PluginFileName(const std::string& baseName) { return baseName + ".so"; }

}  // namespace platform
