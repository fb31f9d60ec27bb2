// The plugin module's load and unload hooks: start-up runs when the module is
// loaded, as a Windows library's initialization does, and the release at unload.

#include <exception>
#include <string>

#include "gateway/shell.h"
#include "platform/error_box.h"

namespace {

constexpr char StartUpFailedText[] = "PelmoTOC could not start: ";

// module: any address inside this module; on Windows its instance handle.
void LibraryLoaded(const void* module) {
  // Nothing may escape a library's initialization; the plugin then stays
  // without a plugin object and answers every call with 0.
  try {
    gateway::StartUp(module);
  } catch (const std::exception& error) {
    platform::ShowErrorBox(StartUpFailedText + std::string(error.what()));
  } catch (...) {
    platform::ShowErrorBox(StartUpFailedText + std::string("unknown error"));
  }
}

}  // namespace

#if defined(_WIN32)

namespace {

constexpr unsigned long ProcessDetach = 0;
constexpr unsigned long ProcessAttach = 1;

}  // namespace

// The library's entry point, with the system's own signature spelled without
// its headers: instance, reason, reserved. The C++ runtime has made this
// module's statics before it runs and destroys them after.
extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void*) {
  if (reason == ProcessAttach) LibraryLoaded(instance);
  if (reason == ProcessDetach) gateway::Release();
  return 1;
}

#else

namespace {

__attribute__((constructor)) void LibraryConstructor() {
  static const int moduleAnchor = 0;
  LibraryLoaded(&moduleAnchor);
}

__attribute__((destructor)) void LibraryUnloaded() { gateway::Release(); }

}  // namespace

#endif
