// The line forms of everything the gateway says to the IRC client, and the one
// writer that sends each line to the client or keeps it for playback.

#include "irc/irc_output.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/line_fit.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char LineEnd[] = "\r\n";
// Gathered lines go out once they come to this much, whatever the handler does next.
constexpr std::size_t ClientOutputChunk = 64 * 1024;
constexpr char MeCommand[] = "/me";
constexpr char ActionStart[] = "\001ACTION";
constexpr char ActionEnd[] = "\001";

}  // namespace

bool IsContactList(const std::string& channel) { return state::SameText(channel, ChannelName); }

bool HasBuddySuffix(const std::string& nick) {
  constexpr std::size_t suffixLength = sizeof BuddySuffix - 1;
  return nick.size() > suffixLength && state::SameText(std::string_view(nick).substr(nick.size() - suffixLength), BuddySuffix);
}

std::string BuddyName(const std::string& nick) {
  return HasBuddySuffix(nick) ? nick.substr(0, nick.size() - (sizeof BuddySuffix - 1)) : nick;
}

std::string BuddyPrefix(const std::string& name) {
  std::string prefix;
  prefix.reserve(2 * name.size() + sizeof BuddySuffix + sizeof PseudoHost + 3);
  AppendBuddyPrefix(prefix, name);
  return prefix;
}

void AppendBuddyPrefix(std::string& out, const std::string& name) {
  out += ':';
  out += name;
  out += BuddySuffix;
  out += '!';
  out += name;
  out += '@';
  out += PseudoHost;
}

namespace {

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Whether any of the 8 bytes at p is below 14, which CR, LF and NUL all are:
// most lines hold none, and are passed 8 bytes at a time.
bool MayBreakLine(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t Ones = 0x0101010101010101ull;
  constexpr std::uint64_t Highs = 0x8080808080808080ull;
  return ((word - 14 * Ones) & ~word & Highs) != 0;
}

// Appends text to out less every CR, LF and NUL, then the line end.
void AppendLine(std::string& out, std::string_view text) {
  // find_first_of with a set would call memchr once per character.
  out.reserve(out.size() + text.size() + sizeof LineEnd - 1);
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    while (at + 8 <= text.size() && !MayBreakLine(text.data() + at)) at += 8;
    if (at == text.size() || !BreaksLine(text[at])) continue;
    out.append(text.substr(start, at - start));
    start = at + 1;
  }
  out.append(text.substr(start));
  out += LineEnd;
}

}  // namespace

void TIrcSession::SendClientLine(const std::string& text) {
  // Clients cut or drop longer lines: a long text goes as several. A stored
  // line is cut shorter, so that the stamp it gets leaves all of it in its entry.
  const std::size_t length = text.size() + sizeof LineEnd - 1;
  if (length <= StoredLineLimit) {
    SendFittedLine(text);
    return;
  }
  const std::size_t limit = ConnectedClient() != nullptr ? ClientLineLimit : StoredLineLimit;
  if (length > limit) {
    for (const std::string& piece : FitClientLine(text, ClientUtf8, limit)) SendFittedLine(piece);
    return;
  }
  SendFittedLine(text);
}

void TIrcSession::SendFittedLine(const std::string& text) {
  // Names and texts from the TOC server end up in these lines: a CR, LF or NUL
  // inside one would end the line early and let the rest pass as a line of its own.
  if (ConnectedClient() != nullptr) {
    // Who is shown matters only to a replay still to come: kept lines wait
    // only until then, and 100,000 buddies' JOINs are not noted for nothing.
    if (!PlaybackBuffer.Empty()) ShownMembers.Note(text, ClientNick);
    AppendLine(ClientOutput, text);
    if (ClientOutput.size() >= ClientOutputChunk) FlushClientOutput();
    return;
  }
  // A line written while a client was still connected goes before this one.
  FlushClientOutput();
  std::string line;
  line.reserve(text.size() + 2);
  AppendLine(line, text);
  StorePlayback(line);
}

void TIrcSession::SendOwnReply(const std::string& text) {
  if (Admitted) {
    SendClientLine(text);
    return;
  }
  WriteToUnadmitted(text);
}

void TIrcSession::FlushClientOutput() {
  if (ClientOutput.empty()) return;
  const std::string bytes = std::exchange(ClientOutput, std::string());
  if (const auto client = ConnectedClient()) {
    WriteToClient(*client, bytes);
    return;
  }
  // The client left before they were written: they are kept, one by one, as
  // lines its connection did not take are.
  KeepUnsentLines(bytes, ClientWritten);
}

void TIrcSession::SendNumeric(const std::string& code, const std::string& text) {
  // Before registration the client is named "*", never by an empty parameter.
  SendClientLine(":" + std::string(GatewayNick) + " " + code + " " + (ClientNick.empty() ? "*" : ClientNick) + " " + text);
}

void TIrcSession::GatewayNotice(const std::string& text) {
  SendClientLine(":" + std::string(GatewayNick) + "!" + GatewayNick + "@localhost PRIVMSG " + ChannelName +
                 " :" + text);
}

void TIrcSession::SetChannelTopic(const std::string& text) {
  ContactListTopic = text;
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

void TIrcSession::AnnounceBuddyJoin(const std::string& name) { SendBuddyChannelLine(name, " JOIN "); }

void TIrcSession::AnnounceBuddyPart(const std::string& name) { SendBuddyChannelLine(name, " PART "); }

void TIrcSession::SendBuddyChannelLine(const std::string& name, std::string_view command) {
  // One a buddy, thousands at a sign-on or a sign-off: the line is put together in one piece.
  std::string line;
  line.reserve(2 * name.size() + sizeof BuddySuffix + sizeof PseudoHost + command.size() + sizeof ChannelName + 3);
  AppendBuddyPrefix(line, name);
  line += command;
  line += ChannelName;
  SendClientLine(line);
}

}  // namespace irc
