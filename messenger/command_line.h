#pragma once
// The options of pelmo-messenger.

#include <string>

namespace messenger {

struct TCommandLine {
  std::string PluginPath;     // empty: pelmotoc.so (.dll) beside the program
  std::string DataDirectory;  // empty: the per-user default
  bool Notifications = true;
  bool Help = false;
  bool HashPassword = false;  // print the ClientPassword setting for a password read from standard input
};

// False with error for an unknown option or a missing value.
bool ParseCommandLine(int argc, const char* const* argv, TCommandLine& options, std::string& error);
std::string UsageText();

// pelmotoc.so (pelmotoc.dll on Windows) in the directory of the running program,
// or, when it is not there, in the installed tree's lib/pelmotoc/ beside it;
// empty when unknown.
std::string DefaultPluginPath();
// The same for a program in programDirectory (ending in "/").
std::string PluginPathFor(const std::string& programDirectory);

}  // namespace messenger
