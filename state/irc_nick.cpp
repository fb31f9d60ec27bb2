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
  // Written in place: thousands of nicks at a sign-on, a push_back per character costs more than the rest.
  std::string nick(screenName.size(), Replacement);
  std::size_t length = 0;
  for (const char c : screenName) {
    if (c == ' ') continue;
    nick[length++] = NickCanHold(c) ? c : Replacement;
  }
  nick.resize(length);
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
  std::string key(nick);
  for (char& c : key) {
    switch (c) {
      case '[': c = '{'; break;
      case ']': c = '}'; break;
      case '\\': c = '|'; break;
      case '~': c = '^'; break;
      default:
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return key;
}

}  // namespace state
