// The TOC protocol's password roasting: each byte XOR the roasting string, in hex.

#include <string>
#include <string_view>

#include "state/gateway_state.h"
#include "toc/commands.h"

namespace toc {

namespace {

constexpr char RoastPrefix[] = "0x";
constexpr char HexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string RoastPassword(const std::string& password) {
  const std::string_view key = state::RoastingString;
  std::string roasted = RoastPrefix;
  roasted.reserve(roasted.size() + 2 * password.size());
  for (std::size_t i = 0; i < password.size(); ++i) {
    const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(password[i]) ^
                                                 static_cast<unsigned char>(key[i % key.size()]));
    roasted.push_back(HexDigits[byte >> 4]);
    roasted.push_back(HexDigits[byte & 0x0F]);
  }
  return roasted;
}

void WipeSecret(std::string& secret) {
  // Through a volatile pointer, so the stores are not left out as dead.
  volatile char* bytes = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
  secret.clear();
}

}  // namespace toc
