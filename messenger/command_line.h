#pragma once
// The options of pelmo-messenger.

#include <string>

namespace messenger {

struct TCommandLine {
  std::string PluginPath;     // empty: pelmotoc.so (.dll) beside the program
  std::string DataDirectory;  // empty: the per-user default
  bool Notifications = true;
  bool Help = false;
};

// False with error for an unknown option or a missing value.
bool ParseCommandLine(int argc, const char* const* argv, TCommandLine& options, std::string& error);
std::string UsageText();

// pelmotoc.so (pelmotoc.dll on Windows) in the directory of the running program; empty when unknown.
std::string DefaultPluginPath();

}  // namespace messenger
