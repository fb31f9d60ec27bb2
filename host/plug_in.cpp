// The module's two exports: both reach the plugin object through the one
// process-wide reference and return 0 while it is empty.

#include "host/plug_in.h"

#include "host/abi_guard.h"
#include "host/plugin_objs.h"

extern "C" PELMO_EXPORT std::int32_t PELMO_CDECL plugin_version() {
  return host::PluginObject != nullptr ? host::PluginObject->Version : 0;
}

extern "C" PELMO_EXPORT std::int32_t PELMO_CDECL plugin_main(const char* event, void* data) {
  if (host::PluginObject == nullptr) return 0;
  return host::GuardedCall<std::int32_t>([&] { return host::PluginObject->HandleEvent(event, data); });
}
