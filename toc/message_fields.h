#pragma once
// Reading the colon-separated fields of a TOC server message.

#include <string>

namespace toc {

// The text before the first colon of rest, which then loses everything up to
// and including that colon. Without a colon: empty, and rest stays as it is.
std::string NextField(std::string& rest);

}  // namespace toc
