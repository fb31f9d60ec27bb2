#include "platform/file_names.h"

#include <cstdlib>

namespace platform {

std::filesystem::path PathFromSystemName(const std::string& name) { return std::filesystem::path(name); }

bool SystemNameFromPath(const std::filesystem::path& path, std::string& name) {
  name = path.string();
  return true;
}

std::string SystemNameFromPath(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path EnvironmentPath(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace platform
