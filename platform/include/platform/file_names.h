#pragma once
// Names of files and folders in the form that the system's narrow functions
// take (the profile functions, loading a module, the plugin's records): the
// bytes themselves on POSIX, the ANSI code page on Windows. std::filesystem's
// own narrow forms are something else on Windows, so paths cross here.

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path PathFromSystemName(const std::string& name);

// The path in that form, with forward slashes (Windows takes either). False
// when the form cannot hold one of its characters and no short name of the
// folder does either; name then holds the nearest text, for messages.
bool SystemNameFromPath(const std::filesystem::path& path, std::string& name);
std::string SystemNameFromPath(const std::filesystem::path& path);

// The folder that an environment variable names; empty when unset.
std::filesystem::path EnvironmentPath(const char* variable);

}  // namespace platform
