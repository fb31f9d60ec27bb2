#include "irc/irc_message.h"

#include "state/strings.h"

namespace irc {

namespace {

std::size_t SkipBlanks(const std::string& line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

std::size_t WordEnd(const std::string& line, std::size_t at) {
  const std::size_t blank = line.find(' ', at);
  return blank == std::string::npos ? line.size() : blank;
}

}  // namespace

std::string TIrcMessage::Rest(std::size_t index) const {
  if (index >= Starts.size()) return std::string();
  const std::size_t start = Starts[index];
  // Only the trailing parameter was written with its colon.
  const bool colon = HasTrailing && index + 1 == Starts.size() && start < Line.size() && Line[start] == ':';
  return Line.substr(colon ? start + 1 : start);
}

TIrcMessage ParseIrcMessage(const std::string& line) {
  TIrcMessage message;
  message.Line = line;
  std::size_t at = SkipBlanks(line, 0);
  // Message tags and the prefix say nothing this server uses.
  if (at < line.size() && line[at] == '@') at = SkipBlanks(line, WordEnd(line, at));
  if (at < line.size() && line[at] == ':') at = SkipBlanks(line, WordEnd(line, at));
  if (at >= line.size()) return message;
  const std::size_t commandEnd = WordEnd(line, at);
  message.Command = state::UpperCase(std::string_view(line).substr(at, commandEnd - at));
  at = SkipBlanks(line, commandEnd);
  while (at < line.size()) {
    message.Starts.push_back(at);
    if (line[at] == ':') {
      message.Params.push_back(line.substr(at + 1));
      message.HasTrailing = true;
      break;
    }
    if (message.Params.size() + 1 == TIrcMessage::ParamLimit) {
      message.Params.push_back(line.substr(at));
      break;
    }
    const std::size_t end = WordEnd(line, at);
    message.Params.push_back(line.substr(at, end - at));
    at = SkipBlanks(line, end);
  }
  return message;
}

std::vector<std::string> CommaList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

}  // namespace irc
