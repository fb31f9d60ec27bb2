// The line forms of everything the gateway says to the IRC client, and the one
// writer that sends each line to the client or keeps it for playback.

#include "irc/irc_output.h"

#include <memory>
#include <string>

#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char LineEnd[] = "\r\n";
constexpr char MeCommand[] = "/me";
constexpr char ActionStart[] = "\001ACTION";
constexpr char ActionEnd[] = "\001";

}  // namespace

std::string BuddyPrefix(const std::string& name) {
  return ":" + name + BuddySuffix + "!" + name + "@" + PseudoHost;
}

void TIrcSession::SendClientLine(const std::string& text) {
  // Names and texts from the TOC server end up in these lines: a CR, LF or NUL
  // inside one would end the line early and let the rest pass as a line of its own.
  std::string line;
  line.reserve(text.size() + 2);
  for (const char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') line += c;
  }
  line += LineEnd;
  if (const auto client = ConnectedClient()) {
    WriteToClient(*client, line);
  } else {
    StorePlayback(line);
  }
}

void TIrcSession::SendNumeric(const std::string& code, const std::string& text) {
  SendClientLine(":" + std::string(GatewayNick) + " " + code + " " + ClientNick + " " + text);
}

void TIrcSession::GatewayNotice(const std::string& text) {
  SendClientLine(":" + std::string(GatewayNick) + "!" + GatewayNick + "@localhost PRIVMSG " + ChannelName +
                 " :" + text);
}

void TIrcSession::SetChannelTopic(const std::string& text) {
  SendClientLine(":" + std::string(GatewayNick) + " TOPIC " + ChannelName + " :" + text);
}

void TIrcSession::SendBuddyMessage(const std::string& name, const std::string& text) {
  SendTextLines(BuddyPrefix(name) + " PRIVMSG " + ClientNick + " :", text);
}

void TIrcSession::SendTextLines(const std::string& prefix, const std::string& text) {
  // The text of a message already ends in a line break; the one added here
  // only closes a last line that has none, so n lines give n messages.
  std::string rest = text;
  if (!(rest.size() >= 2 && rest.compare(rest.size() - 2, 2, LineEnd) == 0)) rest += LineEnd;

  std::size_t start = 0;
  for (std::size_t cr = rest.find('\r'); cr != std::string::npos; cr = rest.find('\r', start)) {
    std::string piece = rest.substr(start, cr - start);
    // The character after the CR is the LF of the line break; it goes with it.
    start = cr + 2;
    if (state::StartsWithText(piece, MeCommand)) {
      piece = ActionStart + piece.substr(sizeof MeCommand - 1) + ActionEnd;
    }
    SendClientLine(prefix + piece);
  }
}

void TIrcSession::AnnounceBuddyJoin(const std::string& name) {
  SendClientLine(BuddyPrefix(name) + " JOIN " + ChannelName);
}

void TIrcSession::AnnounceBuddyPart(const std::string& name) {
  SendClientLine(BuddyPrefix(name) + " PART " + ChannelName);
}

}  // namespace irc
