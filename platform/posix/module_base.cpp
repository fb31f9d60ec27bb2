#include <dlfcn.h>

#include "window_internal.h"

namespace platform {

const void* ModuleBase(HMODULE module) {
  Dl_info info{};
  if (module && dladdr(module, &info) != 0 && info.dli_fbase) return info.dli_fbase;
  return module;
}

}  // namespace platform
