#pragma once
// The printable form of a server message that the gateway does not know.

#include <cstdint>
#include <string>

namespace toc {

std::string PrintableText(const std::string& bytes);

}  // namespace toc
