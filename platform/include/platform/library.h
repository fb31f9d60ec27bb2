#pragma once
// Modules loaded at run time, as a host loads its plugins, and the running
// program's own file.

#include <string>

namespace platform {

// A loaded module; null for none.
using TLibrary = void*;

// Loads the module (which runs its start-up); null with error naming why.
TLibrary LoadLibrary(const std::string& path, std::string& error);
// The address of an export; null when the module has none of that name.
void* GetProcAddress(TLibrary library, const char* name);
// Unloads the module, which runs its release.
void FreeLibrary(TLibrary library);

// The full name of the running program's file; empty when unknown.
std::string ProgramFileName();
// The file name that a plugin module has on this platform ("pelmotoc.so", "pelmotoc.dll").
std::string PluginFileName(const std::string& baseName);

}  // namespace platform
