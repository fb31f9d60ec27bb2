#include "window_internal.h"
#include "windows_api.h"

// The image of the module that this copy of the backend is linked into.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace platform {

HINSTANCE OwnModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

const void* ModuleBase(HMODULE module) {
  HMODULE base = nullptr;
  ::HMODULE found = nullptr;
  if (module && GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCSTR>(module), &found))
    base = found;
  return base ? base : module;
}

HINSTANCE NativeModule(HMODULE module) { return static_cast<HINSTANCE>(const_cast<void*>(ModuleBase(module))); }

}  // namespace platform
