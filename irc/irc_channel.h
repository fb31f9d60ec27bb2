#pragma once
// The channel view that the IRC side offers its owner: what the user sees in
// "#CONTACT_LIST" and in the conversations with buddies.

#include <string>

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
  // What waited in the playback buffer, when a client is there to take it.
  virtual void ReplayPlayback() = 0;
};

}  // namespace irc
