// Texts from the plugin (and from the network behind it) are shown on a
// terminal: control bytes (C0, DEL and C1) would act on it, so they are shown as '?'.

#include "messenger/host.h"

namespace messenger {

std::string PrintableText(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) c = '?';
  }
  return shown;
}

}  // namespace messenger
