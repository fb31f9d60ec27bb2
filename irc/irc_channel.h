#pragma once
// The channel view that the IRC side offers its owner: what the user sees in
// "#CONTACT_LIST", in the conversations with buddies and in the channels of
// chat rooms. Nicks of buddies and members are given without "-AIM".

#include <string>
#include <vector>

namespace irc {

// A buddy is named by its IRC nick without "-AIM" (the owner makes it from
// the screen name, fit for a prefix); it goes into the lines as given.
class TIrcChannel {
 public:
  virtual ~TIrcChannel() = default;

  virtual void GatewayNotice(const std::string& text) = 0;
  // The TOPIC line alone.
  virtual void SetChannelTopic(const std::string& text) = 0;
  virtual void AnnounceBuddyJoin(const std::string& nick) = 0;
  virtual void AnnounceBuddyPart(const std::string& nick) = 0;
  // The CTCP actions of a buddy in the channel: "is away." and "is back.".
  virtual void SendAwayAction(const std::string& nick) = 0;
  virtual void SendBackAction(const std::string& nick) = 0;
  // An instant message from a buddy, one PRIVMSG per line of text.
  virtual void SendBuddyMessage(const std::string& nick, const std::string& text) = 0;
  // A chat room's channel: the user's JOIN and the topic, then the names
  // once the members are known. A channel the client already has is not
  // joined again; with members, the names follow at once.
  virtual void ShowChatChannel(const std::string& channel, const std::string& topic,
                               const std::vector<std::string>* members) = 0;
  virtual void SendChatNames(const std::string& channel, const std::vector<std::string>& members) = 0;
  virtual void AnnounceMemberJoin(const std::string& channel, const std::string& nick) = 0;
  virtual void AnnounceMemberPart(const std::string& channel, const std::string& nick) = 0;
  // The user's PART of the channel.
  virtual void LeaveChatChannel(const std::string& channel) = 0;
  // A room's message, one PRIVMSG per line of text.
  virtual void SendChatMessage(const std::string& channel, const std::string& nick, const std::string& text) = 0;
  virtual void SendChatInvite(const std::string& nick, const std::string& channel) = 0;
  // A JOIN that did not come about.
  virtual void ChatJoinFailed(const std::string& channel, const std::string& reason) = 0;
  // The profile of a WHOIS that OnWhoisProfile took on, as lines of text, then the end of that WHOIS.
  virtual void EndWhois(const std::string& nick, const std::vector<std::string>& lines) = 0;
  // What waited in the playback buffer, when a client is there to take it.
  virtual void ReplayPlayback() = 0;
};

}  // namespace irc
