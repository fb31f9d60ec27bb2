#include "dialog_templates.h"

#include <vector>

#include "ascii_text.h"

namespace platform {
namespace {

std::vector<TDialogTemplate>& Templates() {
  static auto* templates = new std::vector<TDialogTemplate>;
  return *templates;
}

}  // namespace

void KeepDialogTemplate(const void* module, const std::string& name, std::int32_t width, std::int32_t height) {
  for (TDialogTemplate& entry : Templates())
    if (entry.Module == module && SameAsciiText(entry.Name, name)) {
      entry.Width = width;
      entry.Height = height;
      return;
    }
  Templates().push_back(TDialogTemplate{module, name, width, height});
}

const TDialogTemplate* FindDialogTemplate(const void* module, const std::string& name) {
  for (const TDialogTemplate& entry : Templates())
    if (entry.Module == module && SameAsciiText(entry.Name, name)) return &entry;
  return nullptr;
}

}  // namespace platform
