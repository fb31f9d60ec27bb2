#pragma once
// What the IRC side hands on: the interface through which the session gives
// the gateway's commands, messages for buddies and away to its owner, and asks
// the questions about buddies that it answers the client with. The IRC side
// knows nothing of who answers.

#include <optional>
#include <string>
#include <vector>

namespace irc {

// What WHOIS tells of an online buddy.
struct TBuddyPresence {
  bool InternetUser = false;  // not an AOL member
  bool Away = false;
  std::string IdleSeconds;
  std::string SignonTime;
};

// A member of "#CONTACT_LIST" other than the user and the gateway.
struct TChannelMember {
  std::string Nick;  // without "-AIM"
  bool Away = false;
};

// A chat room's channel as the client may ask about it.
struct TChatRoomView {
  std::string Topic;
  // The members' nicks without the "-AIM" suffix; the user is not among them.
  std::vector<std::string> Members;
};

class TIrcEvents {
 public:
  virtual ~TIrcEvents() = default;

  // The client has been joined into the channel and told its names and
  // welcome; what the channel shows next is the owner's.
  virtual void OnChannelJoined() = 0;
  virtual void OnConnectCommand(const std::string& user, const std::string& password) = 0;
  virtual void OnDisconnectCommand() = 0;
  // names: the command's argument as typed. Each returns the names as they
  // were sent, blank-separated, for the echo.
  virtual std::string OnAddBuddies(const std::string& names) = 0;
  virtual std::string OnRemoveBuddies(const std::string& names) = 0;
  virtual std::string OnPermit(const std::string& names) = 0;
  virtual std::string OnDeny(const std::string& names) = 0;
  // name: the nick written to, without "-AIM".
  virtual void OnMessageToBuddy(const std::string& name, const std::string& text) = 0;
  // Empty text: back.
  virtual void OnAway(const std::string& text) = 0;
  // WARN's argument as typed ("name" or "name anon"), and SAVE.
  virtual void OnWarnCommand(const std::string& argument) = 0;
  virtual void OnSaveCommand() = 0;
  // A client has sent its first line (present), or has gone (not present).
  virtual void OnClientPresent(bool present) = 0;
  // WHOIS of an online buddy, after its replies but before their end: true
  // when the buddy's profile was asked for, and EndWhois brings it and the
  // end later; false, and the end follows at once.
  virtual bool OnWhoisProfile(const std::string& name) = 0;

  // Channels other than "#CONTACT_LIST", named as the client typed them.
  virtual void OnJoinChannel(const std::string& channel) = 0;
  virtual void OnPartChannel(const std::string& channel) = 0;
  virtual void OnMessageToChannel(const std::string& channel, const std::string& text) = 0;
  // nick: as typed, with or without its "-AIM" suffix.
  virtual void OnInviteToChannel(const std::string& nick, const std::string& channel) = 0;

  virtual bool IsSignedOn() const = 0;
  // The room behind a joined channel, or nothing.
  virtual std::optional<TChatRoomView> ChatRoom(const std::string& channel) const = 0;
  // The buddy of that nick (without "-AIM") while it is online, or nothing.
  virtual std::optional<TBuddyPresence> OnlineBuddy(const std::string& name) const = 0;
  // Every online buddy, in the table's order.
  virtual std::vector<TChannelMember> OnlineBuddies() const = 0;
  // Whether the buddy list holds a buddy of that nick, online or not.
  virtual bool KnownBuddy(const std::string& name) const = 0;
};

}  // namespace irc
