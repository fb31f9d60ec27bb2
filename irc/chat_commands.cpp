// The client's commands for channels other than "#CONTACT_LIST": JOIN, PART,
// PRIVMSG and INVITE. The rooms behind them are the owner's; what a joined
// channel holds is asked of it.

#include <cstdint>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char NotOnChannelText[] = " :You're not on that channel";

// Longer names make no channel the client was told it may have.
bool IsRoomChannel(const std::string& channel) {
  return channel.size() >= 2 && channel.size() <= ChannelLength && channel[0] == '#' && !IsContactList(channel);
}

}  // namespace

void TIrcSession::HandleJoin(const TIrcMessage& message) {
  for (const std::string& channel : CommaList(message.Params[0])) {
    // The client is always in "#CONTACT_LIST"; a JOIN of it changes nothing.
    if (IsContactList(channel)) continue;
    if (!IsRoomChannel(channel)) {
      SendNumeric(ErrNoSuchChannel, channel + NoSuchChannelText);
      continue;
    }
    if (Events != nullptr) Events->OnJoinChannel(channel);
  }
}

void TIrcSession::HandleChatPart(const std::string& channel) {
  if (Events == nullptr) return;
  // A JOIN still on its way is dropped as well; only a joined channel is
  // left at the server, and parts once the server says so.
  const bool joined = Events->ChatRoom(channel).has_value();
  Events->OnPartChannel(channel);
  if (!joined) SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
}

void TIrcSession::HandleChannelPrivmsg(const std::string& channel, const std::string& text) {
  if (Events == nullptr) return;
  if (!Events->ChatRoom(channel)) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
    return;
  }
  Events->OnMessageToChannel(channel, text);
}

void TIrcSession::HandleInvite(const TIrcMessage& message) {
  if (Events == nullptr) return;
  const std::string& nick = message.Params[0];
  const std::string& channel = message.Params[1];
  if (!Events->ChatRoom(channel)) {
    SendNumeric(ErrNotOnChannel, channel + NotOnChannelText);
    return;
  }
  Events->OnInviteToChannel(nick, channel);
  SendNumeric(RplInviting, nick + " " + channel);
}

}  // namespace irc
