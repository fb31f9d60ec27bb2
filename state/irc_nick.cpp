#include "state/irc_nick.h"

#include <cstring>

namespace state {

namespace {

constexpr char NickMarks[] = "-[]\\`_^{|}";
constexpr char Replacement = '_';

bool NickCanHold(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr(NickMarks, c) != nullptr);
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
