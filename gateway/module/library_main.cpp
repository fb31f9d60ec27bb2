// The plugin module's load and unload hooks: start-up runs when the module is
// loaded, as a Windows library's initialization does, and the release at unload.

#include <exception>
#include <string>

#include "gateway/shell.h"
#include "platform/error_box.h"

namespace {

constexpr char StartUpFailedText[] = "PelmoTOC could not start: ";

__attribute__((constructor)) void LibraryLoaded() {
  static const int moduleAnchor = 0;
  // Nothing may escape a library's initialization; the plugin then stays
  // without a plugin object and answers every call with 0.
  try {
    gateway::StartUp(&moduleAnchor);
  } catch (const std::exception& error) {
    platform::ShowErrorBox(StartUpFailedText + std::string(error.what()));
  } catch (...) {
    platform::ShowErrorBox(StartUpFailedText + std::string("unknown error"));
  }
}

__attribute__((destructor)) void LibraryUnloaded() { gateway::Release(); }

}  // namespace
