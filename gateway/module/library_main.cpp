// The plugin module's load and unload hooks: start-up runs when the module is
// loaded, as a Windows library's initialization does, and the release at unload.

#include "gateway/shell.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() {
  static const int moduleAnchor = 0;
  gateway::StartUp(&moduleAnchor);
}

__attribute__((destructor)) void LibraryUnloaded() { gateway::Release(); }

}  // namespace
