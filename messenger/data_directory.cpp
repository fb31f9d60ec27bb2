#include "messenger/data_directory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace messenger {

namespace {

constexpr char DirectoryName[] = "pelmotoc";

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string DefaultDataDirectory() {
#if defined(_WIN32)
  // Each user's roaming application data, as Windows programs keep settings.
  const std::string appData = Environment("APPDATA");
  if (!appData.empty()) return WithSlash(WithSlash(appData) + DirectoryName);
#endif
  // A relative XDG_CONFIG_HOME is to be ignored.
  const std::string config = Environment("XDG_CONFIG_HOME");
  const bool absolute = !config.empty() && (config.front() == '/' || std::filesystem::path(config).is_absolute());
  if (absolute) return WithSlash(WithSlash(config) + DirectoryName);
  const std::string home = Environment("HOME");
  if (!home.empty()) return WithSlash(WithSlash(home) + ".config/" + DirectoryName);
  return "";
}

bool PrepareDataDirectory(const std::string& chosen, std::string& directory, std::string& error) {
  namespace fs = std::filesystem;
  std::string path = chosen.empty() ? DefaultDataDirectory() : chosen;
  if (path.empty()) {
    error = "no data directory: neither XDG_CONFIG_HOME nor HOME is set; choose one with --data-dir";
    return false;
  }
  std::error_code code;
  const fs::path absolute = fs::absolute(path, code);
  if (code) {
    error = "data directory " + path + ": " + code.message();
    return false;
  }
  if (!fs::exists(absolute, code)) {
    fs::create_directories(absolute, code);
    if (code) {
      error = "cannot make the data directory " + absolute.string() + ": " + code.message();
      return false;
    }
    // Only its user needs the settings.
    fs::permissions(absolute, fs::perms::owner_all, fs::perm_options::replace, code);
  }
  if (!fs::is_directory(absolute, code)) {
    error = "the data directory " + absolute.string() + " is not a directory";
    return false;
  }
  // With forward slashes on Windows too, which takes either.
  directory = WithSlash(absolute.generic_string());
  return true;
}

}  // namespace messenger
