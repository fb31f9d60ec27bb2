#pragma once
// One line from the IRC client taken apart once: its message tags and prefix
// (both skipped), the command word in upper case, and the parameters, the
// trailing one among them.

#include <cstddef>
#include <string>
#include <vector>

namespace irc {

struct TIrcMessage {
  // At most this many parameters: the last of them takes the rest of the line.
  static constexpr std::size_t ParamLimit = 15;

  std::string Command;              // upper case; empty for a line of blanks, tags or a prefix alone
  std::vector<std::string> Params;  // the trailing one without its colon
  bool HasTrailing = false;         // the last parameter came after " :"

  // The line from parameter index on, as the client sent it (the colon of a
  // trailing parameter dropped): the text of a message that was sent without
  // a colon, blanks and all. Empty when there is no such parameter.
  std::string Rest(std::size_t index) const;

  std::string Line;                 // the whole line
  std::vector<std::size_t> Starts;  // where each parameter starts in Line
};

TIrcMessage ParseIrcMessage(const std::string& line);

// The items of a comma-separated list, the empty ones left out.
std::vector<std::string> CommaList(const std::string& text);

}  // namespace irc
