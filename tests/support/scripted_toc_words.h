#pragma once
// How the scripted TOC server reads commands: its own normal form of a screen
// name (kept apart from the gateway's, so a test of the gateway's names does
// not check the gateway against itself) and the words of a command.

#include <string>
#include <vector>

namespace support {

// Blanks out, ASCII lowered.
std::string ServerNormalName(const std::string& name);
// The words of a command, blanks between them.
std::vector<std::string> CommandWords(const std::string& text);

}  // namespace support
