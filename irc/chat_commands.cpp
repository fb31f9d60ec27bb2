// The client's commands for channels other than "#CONTACT_LIST": JOIN, PART,
// PRIVMSG, INVITE, NAMES, WHO and TOPIC. The rooms behind them are the
// owner's; what a joined channel holds is asked of it.

#include <cstdint>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

// Longer names make no room name the server would take.
constexpr std::size_t ChannelNameLimit = 64;
constexpr char NotOnChannelText[] = " :You're not on that channel";
constexpr char NoSuchChannelText[] = " :No such channel";
constexpr char TopicFixedText[] = " :The topic of a room is its name";
constexpr char PseudoUser[] = "user";
constexpr char ClientHost[] = "localhost";

// The words of a line after its command word; a word that begins with a
// colon is the last and takes the rest of the line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = line.find(' ');
  while (at != std::string::npos) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    if (line[at] == ':') {
      words.push_back(line.substr(at + 1));
      break;
    }
    const std::size_t end = line.find(' ', at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
  return words;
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

bool IsContactList(const std::string& channel) { return state::SameText(channel, ChannelName); }

bool IsRoomChannel(const std::string& channel) {
  return channel.size() >= 2 && channel.size() <= ChannelNameLimit && channel[0] == '#' && !IsContactList(channel);
}

}  // namespace

void TIrcSession::HandleJoin(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  for (const std::string& channel : CommaList(words[0])) {
    // The client is always in "#CONTACT_LIST"; a JOIN of it changes nothing.
    if (IsContactList(channel)) continue;
    if (!IsRoomChannel(channel)) {
      SendNumeric(ErrNoSuchChannel, channel + NoSuchChannelText);
      continue;
    }
    if (Events != nullptr) Events->OnJoinChannel(channel);
  }
}

void TIrcSession::HandleChatPart(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return;
  for (const std::string& channel : CommaList(words[0])) {
    if (Events == nullptr) return;
    // A JOIN still on its way is dropped as well; only a joined channel is
    // left at the server, and parts once the server says so.
    const bool joined = Events->ChatRoom(channel).has_value();
    Events->OnPartChannel(channel);
    if (!joined) SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
  }
}

void TIrcSession::HandleChannelPrivmsg(const std::string& channel, const std::string& text) {
  if (Events == nullptr) return;
  if (!Events->ChatRoom(channel)) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
    return;
  }
  Events->OnMessageToChannel(channel, text);
}

void TIrcSession::HandleInvite(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.size() < 2 || Events == nullptr) return;
  const std::string& nick = words[0];
  const std::string& channel = words[1];
  if (!Events->ChatRoom(channel)) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
    return;
  }
  Events->OnInviteToChannel(nick, channel);
  SendNumeric(RplInviting, nick + " " + channel);
}

void TIrcSession::HandleNames(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || IsContactList(words[0]) || Events == nullptr) return;
  const std::string& channel = words[0];
  if (const auto room = Events->ChatRoom(channel)) {
    SendChatNamesReply(channel, room->Members);
  } else {
    SendNumeric(RplEndOfNames, channel + " :End of /NAMES list");
  }
}

void TIrcSession::HandleWho(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || IsContactList(words[0]) || Events == nullptr) return;
  const std::string& channel = words[0];
  if (const auto room = Events->ChatRoom(channel)) {
    const std::string gateway = GatewayNick;
    SendNumeric(RplWhoReply, channel + " " + PseudoUser + " " + ClientHost + " " + gateway + " " + ClientNick +
                                 " H :0 " + ClientNick);
    for (const std::string& nick : room->Members) {
      SendNumeric(RplWhoReply, channel + " " + nick + " " + PseudoHost + " " + gateway + " " + nick +
                                   BuddySuffix + " H :0 AIM Buddy");
    }
  }
  SendNumeric(RplEndOfWho, channel + " :End of /WHO list");
}

void TIrcSession::HandleTopic(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty() || IsContactList(words[0]) || Events == nullptr) return;
  const std::string& channel = words[0];
  const auto room = Events->ChatRoom(channel);
  if (!room) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
  } else if (words.size() > 1) {
    SendNumeric(ErrChanOpPrivsNeeded, channel + TopicFixedText);
  } else {
    SendNumeric(RplTopic, channel + " :" + room->Topic);
  }
}

}  // namespace irc
