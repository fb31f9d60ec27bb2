// What the client sees of chat rooms: one channel per room, with the user's
// JOIN and PART, the room's name as topic, the members as names and their
// JOIN and PART lines, the room's messages and invitations.

#include <algorithm>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

bool TIrcSession::HasChatChannel(const std::string& channel) const {
  return std::any_of(ChatChannels.begin(), ChatChannels.end(),
                     [&](const std::string& shown) { return state::SameText(shown, channel); });
}

void TIrcSession::SendChatChannelLine(const std::string& channel, const std::string& text) {
  // Without a client the channel is shown afresh, with its members as they
  // are then, at the next join; the comings and goings meanwhile are not kept.
  if (ClientConnected() && HasChatChannel(channel)) SendClientLine(text);
}

void TIrcSession::SendChatNamesReply(const std::string& channel, const std::vector<std::string>& members) {
  std::vector<std::string> names{ClientNick};
  names.reserve(members.size() + 1);
  for (const std::string& nick : members) names.push_back(nick + BuddySuffix);
  SendNamesLines("= " + channel + " :", names);
  SendNumeric(RplEndOfNames, channel + " :End of /NAMES list");
}

void TIrcSession::ShowChatChannel(const std::string& channel, const std::string& topic,
                                  const std::vector<std::string>* members) {
  // The contact list is never a room's, whatever the owner says.
  if (!ClientConnected() || !Registered() || IsContactList(channel) || HasChatChannel(channel)) return;
  ChatChannels.push_back(channel);
  SendClientLine(UserPrefix() + " JOIN " + channel);
  SendNumeric(RplTopic, channel + " :" + topic);
  if (members != nullptr) SendChatNamesReply(channel, *members);
}

void TIrcSession::SendChatNames(const std::string& channel, const std::vector<std::string>& members) {
  if (ClientConnected() && HasChatChannel(channel)) SendChatNamesReply(channel, members);
}

void TIrcSession::AnnounceMemberJoin(const std::string& channel, const std::string& nick) {
  SendChatChannelLine(channel, BuddyPrefix(nick) + " JOIN " + channel);
}

void TIrcSession::AnnounceMemberPart(const std::string& channel, const std::string& nick) {
  SendChatChannelLine(channel, BuddyPrefix(nick) + " PART " + channel);
}

void TIrcSession::LeaveChatChannel(const std::string& channel) {
  if (!HasChatChannel(channel)) return;
  SendChatChannelLine(channel, UserPrefix() + " PART " + channel);
  std::erase_if(ChatChannels, [&](const std::string& shown) { return state::SameText(shown, channel); });
}

void TIrcSession::SendChatMessage(const std::string& channel, const std::string& nick, const std::string& text) {
  // Like a private message, this is kept for playback while no client is there.
  SendTextLines(BuddyPrefix(nick) + " PRIVMSG " + channel + " :", text);
}

void TIrcSession::SendChatInvite(const std::string& nick, const std::string& channel) {
  SendClientLine(BuddyPrefix(nick) + " INVITE " + ClientNick + " :" + channel);
}

void TIrcSession::ChatJoinFailed(const std::string& channel, const std::string& reason) {
  SendNumeric(ErrNoSuchChannel, channel + " :" + reason);
}

}  // namespace irc
