#include "messenger/data_directory.h"

#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace messenger {

namespace {

namespace fs = std::filesystem;

constexpr char DirectoryName[] = "pelmotoc";

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Paths cross to text in the form that the plugin's profile functions take:
// on Windows the ANSI code page, whatever the user's folder is named.
std::string Shown(const fs::path& path) { return platform::SystemNameFromPath(path); }

}  // namespace

std::string DefaultDataDirectory() {
#if defined(_WIN32)
  // Each user's roaming application data, as Windows programs keep settings.
  const fs::path appData = platform::EnvironmentPath("APPDATA");
  if (!appData.empty()) return WithSlash(WithSlash(Shown(appData)) + DirectoryName);
#endif
  // A relative XDG_CONFIG_HOME is to be ignored.
  const std::string config = Shown(platform::EnvironmentPath("XDG_CONFIG_HOME"));
  const bool absolute = !config.empty() && (config.front() == '/' || fs::path(config).is_absolute());
  if (absolute) return WithSlash(WithSlash(config) + DirectoryName);
  const std::string home = Shown(platform::EnvironmentPath("HOME"));
  if (!home.empty()) return WithSlash(WithSlash(home) + ".config/" + DirectoryName);
  return "";
}

bool PrepareDataDirectory(const std::string& chosen, std::string& directory, std::string& error) {
  const std::string name = chosen.empty() ? DefaultDataDirectory() : chosen;
  if (name.empty()) {
    error = "no data directory: neither XDG_CONFIG_HOME nor HOME is set; choose one with --data-dir";
    return false;
  }
  std::error_code code;
  const fs::path absolute = fs::absolute(platform::PathFromSystemName(name), code);
  if (code) {
    error = "data directory " + name + ": " + code.message();
    return false;
  }
  if (!fs::exists(absolute, code)) {
    fs::create_directories(absolute, code);
    if (code) {
      error = "cannot make the data directory " + Shown(absolute) + ": " + code.message();
      return false;
    }
    // Only its user needs the settings.
    fs::permissions(absolute, fs::perms::owner_all, fs::perm_options::replace, code);
  }
  if (!fs::is_directory(absolute, code)) {
    error = "the data directory " + Shown(absolute) + " is not a directory";
    return false;
  }
  // With forward slashes on Windows too, which takes either.
  std::string text;
  if (!platform::SystemNameFromPath(absolute, text)) {
    error = "the data directory " + text +
            " has a name that the plugin's settings functions cannot take (a character outside the system's "
            "code page, and no short name); choose another one with --data-dir";
    return false;
  }
  directory = WithSlash(text);
  return true;
}

}  // namespace messenger
