#pragma once
// The chat rooms the user is in, on the way into, or invited to, each with
// the channel that shows it to the IRC client.

#include <cstddef>
#include <string>
#include <vector>

namespace bridge {

struct TChatMember {
  std::string ScreenName;  // as reported
  std::string Nick;        // without "-AIM", the one the user has everywhere
};

struct TChatRoom {
  std::string Id;       // the server's number for the room
  std::string Room;     // the room's name as the server reports it
  std::string Channel;  // as the client knows it
  std::vector<TChatMember> Members;  // the user is not among them
  bool MembersKnown = false;         // the first list has come, and the names were shown
  bool Leaving = false;              // the leave is sent; the server's CHAT_LEFT ends the room
};

// A JOIN on its way: a room asked for by name, or an invitation accepted by id.
struct TChatRequest {
  std::string Channel;
  std::string Room;
  std::string Id;
};

struct TChatInvite {
  std::string Id;
  std::string Room;
  std::string Channel;
};

class TChatRooms {
 public:
  // Bounds on what the server can make the gateway hold.
  static constexpr std::size_t RoomLimit = 16;
  static constexpr std::size_t MemberLimit = 512;
  static constexpr std::size_t InviteLimit = 16;

  TChatRoom* FindById(const std::string& id);
  TChatRoom* FindByChannel(const std::string& channel);
  const TChatRoom* FindByChannel(const std::string& channel) const;
  void Remove(const std::string& id);

  // A request whose id matches, else one whose room has the same name.
  std::vector<TChatRequest>::iterator FindRequest(const std::string& id, const std::string& room);
  std::vector<TChatRequest>::iterator FindRequestByChannel(const std::string& channel);
  std::vector<TChatInvite>::iterator FindInviteByChannel(const std::string& channel);
  // Keeps the newest InviteLimit invitations; a newer one for a channel replaces the older.
  void AddInvite(TChatInvite invite);

  void Clear();

  std::vector<TChatRoom> Rooms;
  std::vector<TChatRequest> Requests;
  std::vector<TChatInvite> Invites;
};

// The room a channel asks for: "#" dropped, each underscore a blank.
// "#CONTACT_LIST_" asks for the room "CONTACT LIST", in the channel's case.
std::string RoomFromChannel(const std::string& channel);
// The channel that shows a room: "#", the name with blanks as underscores,
// characters a channel name cannot hold left out, a "_" after a name that
// would be "#CONTACT_LIST" in any case; cut so that it and suffix (which sets
// it apart from another room's) fit the client's CHANNELLEN.
std::string ChannelFromRoom(const std::string& room, const std::string& suffix = "");

}  // namespace bridge
