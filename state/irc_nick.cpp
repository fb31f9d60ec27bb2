#include "state/irc_nick.h"

#include <cstring>

#include "state/charset.h"

namespace state {

namespace {

constexpr char NickMarks[] = "-[]\\`_^{|}";
constexpr char Replacement = '_';

// The letters of Windows-1252 above ASCII: what a nick in a UTF-8 client can
// show as the letter (the bridge converts it with the rest of the text), and
// a client of the host's code page as the byte. Signs, blanks and the rest are
// no part of a name.
constexpr char Windows1252Letters[] = "\x8A\x8C\x8E\x9A\x9C\x9E\x9F";

bool IsWindows1252Letter(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xC0) return b != 0xD7 && b != 0xF7;  // not the multiplication and division signs
  return b >= 0x80 && std::strchr(Windows1252Letters, c) != nullptr;
}

bool NickCanHold(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr(NickMarks, c) != nullptr) || IsWindows1252Letter(c);
}

}  // namespace

std::string IrcNickFromScreenName(std::string_view screenName) {
  std::string nick;
  nick.reserve(screenName.size());
  for (const char c : screenName) {
    if (c == ' ') continue;
    nick.push_back(NickCanHold(c) ? c : Replacement);
  }
  // A leading "-" reads as an option to the client's own commands (/msg, /whois).
  if (!nick.empty() && nick.front() == '-') nick.front() = Replacement;
  if (nick.empty()) nick.push_back(Replacement);
  return nick;
}

std::string CutNick(std::string_view nick, std::size_t width) {
  std::size_t used = 0;
  std::size_t end = 0;
  for (; end < nick.size(); ++end) {
    const std::size_t bytes = Utf8Length(nick[end]);
    if (used + bytes > width) break;
    used += bytes;
  }
  return std::string(nick.substr(0, end));
}

std::string IrcNickKey(std::string_view nick) {
  std::string key;
  key.reserve(nick.size());
  for (const char c : nick) {
    switch (c) {
      case '[': key.push_back('{'); break;
      case ']': key.push_back('}'); break;
      case '\\': key.push_back('|'); break;
      case '~': key.push_back('^'); break;
      default: key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
  }
  return key;
}

}  // namespace state
