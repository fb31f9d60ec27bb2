#pragma once
// The two texts that InfoMemo switches between; paragraphs are separated by an
// empty line, and lines end in CR LF as a memo wants them.

#include <string>

namespace gateway {

const std::string& DisclaimerText();
const std::string& InformationText();

}  // namespace gateway
