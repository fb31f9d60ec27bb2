#pragma once
// The TOC server's messages.

#include <cstdint>
#include <string>

namespace toc {

void HandleTocMessage(const std::string& data, std::uint16_t sequence, std::uint8_t type,
                      std::uint16_t length);
std::string PrintableText(const std::string& bytes);

}  // namespace toc
