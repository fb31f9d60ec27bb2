// What clients ask of a channel by themselves, "#CONTACT_LIST" and the rooms'
// alike: MODE, WHO, NAMES, TOPIC and LIST, each closed by its end numeric;
// and MODE of the user's own nick.

#include <ctime>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/numerics.h"
#include "state/irc_nick.h"
#include "state/strings.h"

namespace irc {

namespace {

// Answers the client's questions about channels and nicks from the session's own state and from
// what Events reports about buddies and rooms. Handlers sort the target first: the contact list is
// answered by the session itself, with the gateway as a member, while other channels must be known
// to Events as rooms. Events may be null, and then there are no buddies and no rooms. Requests to
// change modes or topics are refused, so nothing here alters a channel.
constexpr char ChannelModes[] = " +nt";
constexpr char UserModes[] = "+i";
constexpr char NotOnChannelText[] = " :You're not on that channel";
constexpr char ModesFixedText[] = " :Channel modes cannot be changed";
constexpr char UsersDontMatchText[] = ":Can't change mode for other users";
constexpr char EndOfBansText[] = " :End of channel ban list";
constexpr char EndOfExceptsText[] = " :End of channel exception list";
constexpr char EndOfInvitesText[] = " :End of channel invite list";
constexpr char EndOfWhoText[] = " :End of /WHO list";
constexpr char EndOfNamesText[] = " :End of /NAMES list";
constexpr char NoTopicText[] = " :No topic is set";
constexpr char TopicFixedText[] = " :The topic of a room is its name";
constexpr char StatusTopicText[] = " :The topic shows the gateway's status";
constexpr char ListStartText[] = "Channel :Users  Name";
constexpr char ListEndText[] = ":End of /LIST";
constexpr char PseudoUser[] = "user";
constexpr char ClientHost[] = "localhost";
constexpr char BuddyRealName[] = "AIM Buddy";
constexpr char GatewayRealName[] = "TOC gateway to AIM";
// Names replies stay well inside the 512 bytes of an IRC line.
constexpr std::size_t NamesLineLimit = 400;

}  // namespace

std::vector<TChannelMember> TIrcSession::ContactListMembers() const {
  return Events != nullptr ? Events->OnlineBuddies() : std::vector<TChannelMember>();
}

// Reads the first parameter unchecked, so the caller must have made sure there is one. A target
// without "#" is taken for a nick.
void TIrcSession::HandleMode(const TIrcMessage& message) {
  const std::string& target = message.Params[0];
  if (!state::StartsWith(target, "#")) {
    if (!IsOwnNick(target)) {
      SendNumeric(ErrUsersDontMatch, UsersDontMatchText);
      return;
    }
    // The user's modes are what they are; a change is answered with them.
    SendNumeric(RplUModeIs, UserModes);
    return;
  }
  if (!IsContactList(target) && (Events == nullptr || !Events->ChatRoom(target))) {
    SendNumeric(ErrNoSuchChannel, target + NoSuchChannelText);
    return;
  }
  SendChannelModes(target, message);
}

void TIrcSession::SendChannelModes(const std::string& channel, const TIrcMessage& message) {
  // The channel alone is a question about its modes; anything more is a list request or an
  // attempted change.
  if (message.Params.size() == 1) {
    SendNumeric(RplChannelModeIs, channel + ChannelModes);
    SendNumeric(RplCreationTime, channel + " " + std::to_string(StartTime));
    return;
  }
  // A mode letter alone asks for its list, which is always empty.
  std::string modes = message.Params[1];
  // "+b" and "b" both ask for the ban list. "-b", or "b" followed by a mask, is an attempted
  // change and falls through to the refusal.
  if (state::StartsWith(modes, "+")) modes.erase(0, 1);
  if (message.Params.size() == 2 && modes == "b") {
    SendNumeric(RplEndOfBanList, channel + EndOfBansText);
  } else if (message.Params.size() == 2 && modes == "e") {
    SendNumeric(RplEndOfExceptList, channel + EndOfExceptsText);
  } else if (message.Params.size() == 2 && modes == "I") {
    SendNumeric(RplEndOfInviteList, channel + EndOfInvitesText);
  } else {
    SendNumeric(ErrChanOpPrivsNeeded, channel + ModesFixedText);
  }
}

void TIrcSession::SendWhoLine(const std::string& channel, const std::string& user, const std::string& host,
                              const std::string& nick, const std::string& flags, const std::string& realName) {
  // The 0 before the real name is the hop count.
  SendNumeric(RplWhoReply, channel + " " + user + " " + host + " " + GatewayNick + " " + nick + " " + flags +
                               " :0 " + realName);
}

void TIrcSession::HandleWho(const TIrcMessage& message) {
  const std::string mask = message.Params.empty() ? std::string("*") : message.Params[0];
  // The lines come from a separate method that may return early or send nothing; the end numeric
  // still follows and repeats the mask.
  SendWhoReplies(mask);
  SendNumeric(RplEndOfWho, mask + EndOfWhoText);
}

void TIrcSession::SendWhoReplies(const std::string& mask) {
  if (IsContactList(mask)) {
    // In the flags, H means here, G means gone (away) and "@" marks a channel operator.
    SendWhoLine(mask, PseudoUser, ClientHost, ClientNick, "H@", ClientNick);
    SendWhoLine(mask, GatewayNick, ClientHost, GatewayNick, "H@", GatewayRealName);
    for (const TChannelMember& buddy : ContactListMembers()) {
      SendWhoLine(mask, buddy.Nick, PseudoHost, buddy.Nick + BuddySuffix, buddy.Away ? "G" : "H", BuddyRealName);
    }
    return;
  }
  if (state::StartsWith(mask, "#")) {
    const auto room = Events != nullptr ? Events->ChatRoom(mask) : std::nullopt;
    if (!room) return;
    SendWhoLine(mask, PseudoUser, ClientHost, ClientNick, "H", ClientNick);
    // A room's members are plain nicks without an away state, so they are shown as here.
    for (const std::string& nick : room->Members) {
      SendWhoLine(mask, nick, PseudoHost, nick + BuddySuffix, "H", BuddyRealName);
    }
    return;
  }
  // From here on the mask is a nick, not a channel, so "*" fills the channel field.
  if (IsOwnNick(mask)) {
    SendWhoLine("*", PseudoUser, ClientHost, ClientNick, "H", ClientNick);
  } else if (state::IrcNickKey(mask) == state::IrcNickKey(GatewayNick)) {
    SendWhoLine("*", GatewayNick, ClientHost, GatewayNick, "H", GatewayRealName);
  } else if (HasBuddySuffix(mask) && Events != nullptr) {
    // Events knows buddies without the suffix, while the reply's nick field keeps the mask as the
    // client wrote it. A buddy who is offline yields no line.
    const std::string name = BuddyName(mask);
    if (const auto buddy = Events->OnlineBuddy(name)) {
      SendWhoLine("*", name, PseudoHost, mask, buddy->Away ? "G" : "H", BuddyRealName);
    }
  }
}

// Splits the names over as many replies as needed; with no names it still sends one, with an empty
// list.
void TIrcSession::SendNamesLines(const std::string& start, const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) {
    // The 1 is the separating blank: 389 characters and a name of 10 make 400 and still fit, while
    // 390 make 401 and start a new line. The limit leaves out start. A single name over the limit
    // goes out alone, as an empty line is never sent from here.
    if (!line.empty() && line.size() + 1 + name.size() > NamesLineLimit) {
      SendNumeric(RplNamReply, start + line);
      line.clear();
    }
    if (!line.empty()) line += " ";
    line += name;
  }
  SendNumeric(RplNamReply, start + line);
}

void TIrcSession::HandleNames(const TIrcMessage& message) {
  if (message.Params.empty()) {
    // Every channel the client is in, and one end for all.
    SendNamesReplies(ChannelName, false);
    // Loops over a copy, so the iteration stays valid even if ChatChannels changes while replies
    // go out.
    for (const std::string& channel : std::vector<std::string>(ChatChannels)) SendNamesReplies(channel, false);
    SendNumeric(RplEndOfNames, std::string("*") + EndOfNamesText);
    return;
  }
  const std::vector<std::string> channels = CommaList(message.Params[0]);
  // Channels beyond TargetLimit are dropped without a reply.
  for (std::size_t i = 0; i < channels.size() && i < TargetLimit; ++i) SendNamesReplies(channels[i], true);
}

void TIrcSession::SendNamesReplies(const std::string& channel, bool withEnd) {
  if (IsContactList(channel)) {
    // The user and the gateway carry the operator mark, in line with "H@" in the WHO reply.
    std::vector<std::string> names{"@" + ClientNick, "@" + std::string(GatewayNick)};
    for (const TChannelMember& buddy : ContactListMembers()) names.push_back(buddy.Nick + BuddySuffix);
    SendNamesLines("@ " + channel + " :", names);
  } else if (const auto room = Events != nullptr ? Events->ChatRoom(channel) : std::nullopt) {
    SendChatNamesReply(channel, room->Members);
    return;
  }
  // A channel that is neither the contact list nor a known room gets just this end, without an
  // error.
  if (withEnd) SendNumeric(RplEndOfNames, channel + EndOfNamesText);
}

void TIrcSession::HandleTopic(const TIrcMessage& message) {
  const std::string& channel = message.Params[0];
  // Events is not asked about the contact list, so room stays empty for it; the refusal below
  // relies on that to choose its text.
  const auto room = Events != nullptr && !IsContactList(channel) ? Events->ChatRoom(channel) : std::nullopt;
  if (!IsContactList(channel) && !room) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
  } else if (message.Params.size() > 1) {
    SendNumeric(ErrChanOpPrivsNeeded, channel + (room ? TopicFixedText : StatusTopicText));
  } else {
    SendTopicReply(channel);
  }
}

void TIrcSession::SendTopicReply(const std::string& channel) {
  std::string topic;
  if (IsContactList(channel)) {
    topic = ContactListTopic;
  } else if (const auto room = Events != nullptr ? Events->ChatRoom(channel) : std::nullopt) {
    topic = room->Topic;
  }
  // An empty topic has a numeric of its own; an unknown channel would end up here too.
  if (topic.empty()) {
    SendNumeric(RplNoTopic, channel + NoTopicText);
  } else {
    SendNumeric(RplTopic, channel + " :" + topic);
  }
}

void TIrcSession::HandleList(const TIrcMessage& message) {
  std::vector<std::string> channels;
  if (message.Params.empty()) {
    channels.push_back(ChannelName);
    channels.insert(channels.end(), ChatChannels.begin(), ChatChannels.end());
  } else {
    channels = CommaList(message.Params[0]);
    // An explicit list is cut to TargetLimit, whereas the client's own channels above are listed
    // in full.
    if (channels.size() > TargetLimit) channels.resize(TargetLimit);
  }
  SendNumeric(RplListStart, ListStartText);
  for (const std::string& channel : channels) {
    if (IsContactList(channel)) {
      // The 2 stands for the user and the gateway, who are not among the buddies: three buddies
      // online give 5.
      SendNumeric(RplList, std::string(ChannelName) + " " + std::to_string(2 + ContactListMembers().size()) +
                               " :" + ContactListTopic);
    } else if (const auto room = Events != nullptr ? Events->ChatRoom(channel) : std::nullopt) {
      // The 1 is the user, added to the members the room reports. A channel that is no known room
      // is left out, and the list still ends normally.
      SendNumeric(RplList, channel + " " + std::to_string(1 + room->Members.size()) + " :" + room->Topic);
    }
  }
  SendNumeric(RplListEnd, ListEndText);
}

}  // namespace irc
