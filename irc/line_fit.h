#pragma once
// Lines to the client within ClientLineLimit: a message's text goes as several
// lines, any other line is cut; neither is cut inside a UTF-8 character.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// The lines (without CR LF, free of CR, LF and NUL) that carry line, each of
// at most limit - 2 bytes. The text of a PRIVMSG or NOTICE is cut
// at the last blank that fits (the blank goes), else after the last whole
// character; a CTCP action stays an action in every piece. utf8: the client
// reads UTF-8; otherwise every byte is a character.
std::vector<std::string> FitClientLine(std::string_view line, bool utf8, std::size_t limit);

// The largest n <= limit at which text can be cut without splitting a character.
std::size_t CharacterCut(std::string_view text, std::size_t limit, bool utf8);

}  // namespace irc
