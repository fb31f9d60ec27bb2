#pragma once
// Dialog templates registered at run time, by module and name (without regard
// to ASCII case), as both backends keep them.

#include <cstdint>
#include <string>

namespace platform {

struct TDialogTemplate {
  const void* Module = nullptr;
  std::string Name;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// A second template of the same module and name replaces the first's size.
void KeepDialogTemplate(const void* module, const std::string& name, std::int32_t width, std::int32_t height);
const TDialogTemplate* FindDialogTemplate(const void* module, const std::string& name);

}  // namespace platform
