// Chat rooms as channels: the IRC client's JOIN, PART, messages and invites
// turned into the room commands, and the server's news of rooms into the
// channels' lines.

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "irc/irc_output.h"
#include "irc/limits.h"
#include "state/html_to_text.h"
#include "state/screen_name.h"
#include "state/strings.h"

namespace bridge {

namespace {

constexpr char NotSignedOnText[] = "Not connected to AIM: sign on before joining ";
constexpr char ChannelTooLongText[] = "Channel name too long";
constexpr char TooManyRoomsText[] = "Too many chat rooms open";
constexpr char TooManyRoomsNotice[] = "Too many chat rooms open, left the room: ";
constexpr char RoomUnavailableText[] = "Chat room unavailable";
constexpr char MemberLimitText[] = " has more members than are shown; the rest are left out";
constexpr char InviteText[] = " invites you to the chat room \"";
constexpr char AcceptText[] = ". Type /JOIN ";
constexpr char AcceptEnd[] = " to accept.";
constexpr char WhisperMark[] = "(whisper in ";

std::vector<std::string> MemberNicks(const TChatRoom& room) {
  std::vector<std::string> nicks;
  nicks.reserve(room.Members.size());
  for (const TChatMember& member : room.Members) nicks.push_back(member.Nick);
  return nicks;
}

}  // namespace

void TBridge::OnJoinChannel(const std::string& channel) {
  if (Chats.FindByChannel(channel) != nullptr) return;
  if (channel.size() > irc::ChannelLength) {
    Irc.ChatJoinFailed(channel, ChannelTooLongText);
    return;
  }
  if (!Toc.IsSignedOn()) {
    Irc.GatewayNotice(NotSignedOnText + channel);
    return;
  }
  if (Chats.FindRequestByChannel(channel) != Chats.Requests.end()) return;
  if (Chats.Rooms.size() + Chats.Requests.size() >= TChatRooms::RoomLimit) {
    Irc.ChatJoinFailed(channel, TooManyRoomsText);
    return;
  }
  const auto invite = Chats.FindInviteByChannel(channel);
  if (invite != Chats.Invites.end()) {
    // The JOIN of an invitation's channel accepts it; the server then says CHAT_JOIN.
    const TChatInvite accepted = *invite;
    Chats.Invites.erase(invite);
    Chats.Requests.push_back({channel, accepted.Room, accepted.Id});
    Toc.AcceptChat(accepted.Id);
    return;
  }
  const std::string room = RoomFromChannel(TocText(channel));
  Chats.Requests.push_back({channel, room, ""});
  Toc.JoinChat(room);
}

void TBridge::OnPartChannel(const std::string& channel) {
  if (TChatRoom* room = Chats.FindByChannel(channel)) {
    if (!room->Leaving) Toc.LeaveChat(room->Id);
    room->Leaving = true;
    return;
  }
  // A JOIN not yet answered, or an invitation, is given up.
  const auto request = Chats.FindRequestByChannel(channel);
  if (request != Chats.Requests.end()) Chats.Requests.erase(request);
  const auto invite = Chats.FindInviteByChannel(channel);
  if (invite != Chats.Invites.end()) Chats.Invites.erase(invite);
}

void TBridge::OnMessageToChannel(const std::string& channel, const std::string& text) {
  const TChatRoom* room = Chats.FindByChannel(channel);
  if (room != nullptr && !room->Leaving) Toc.SendChat(room->Id, TocText(text));
}

std::string TBridge::ChatScreenName(const TChatRoom& room, const std::string& nick) const {
  std::string name = nick;
  const std::size_t suffix = sizeof irc::BuddySuffix - 1;
  if (name.size() > suffix && state::SameText(name.substr(name.size() - suffix), irc::BuddySuffix)) {
    name.resize(name.size() - suffix);
  }
  // A nick may have lost characters of its name; the name behind it has them.
  for (const TChatMember& member : room.Members) {
    if (state::SameText(member.Nick, name)) return member.ScreenName;
  }
  return ScreenNameFor(name);
}

void TBridge::OnInviteToChannel(const std::string& nick, const std::string& channel) {
  const TChatRoom* room = Chats.FindByChannel(channel);
  if (room != nullptr) Toc.InviteToChat(room->Id, ChatScreenName(*room, nick));
}

std::optional<irc::TChatRoomView> TBridge::ChatRoom(const std::string& channel) const {
  const TChatRoom* room = Chats.FindByChannel(channel);
  if (room == nullptr) return std::nullopt;
  return irc::TChatRoomView{ClientText(room->Room), MemberNicks(*room)};
}

void TBridge::OnChatJoined(const std::string& id, const std::string& room) {
  if (Chats.FindById(id) != nullptr) return;
  std::string channel;
  const auto request = Chats.FindRequest(id, room);
  if (request != Chats.Requests.end()) {
    channel = request->Channel;
    Chats.Requests.erase(request);
  } else {
    // A room nobody asked for here (the server's own doing) gets a channel of its name.
    channel = ClientText(ChannelFromRoom(room));
    if (Chats.FindByChannel(channel) != nullptr) channel = ClientText(ChannelFromRoom(room, "_" + id));
  }
  if (Chats.Rooms.size() >= TChatRooms::RoomLimit) {
    Toc.LeaveChat(id);
    Irc.GatewayNotice(ClientText(TooManyRoomsNotice + room));
    return;
  }
  Chats.Rooms.push_back(TChatRoom{id, room, channel, {}, false, false});
  Irc.ShowChatChannel(channel, ClientText(room), nullptr);
}

void TBridge::OnChatMembers(const std::string& id, bool inside, const std::vector<std::string>& users) {
  TChatRoom* room = Chats.FindById(id);
  if (room == nullptr) return;
  const std::string self = Toc.ConnectedName();
  bool limitReached = false;
  for (const std::string& user : users) {
    if (state::SameScreenName(user, self)) continue;
    const auto member = std::find_if(room->Members.begin(), room->Members.end(), [&](const TChatMember& m) {
      return state::SameScreenName(m.ScreenName, user);
    });
    if (inside) {
      if (member != room->Members.end()) continue;
      if (room->Members.size() >= TChatRooms::MemberLimit) {
        limitReached = true;
        continue;
      }
      room->Members.push_back({user, NickFor(user)});
      if (room->MembersKnown) Irc.AnnounceMemberJoin(room->Channel, room->Members.back().Nick);
    } else if (member != room->Members.end()) {
      const std::string nick = member->Nick;
      room->Members.erase(member);
      if (room->MembersKnown) Irc.AnnounceMemberPart(room->Channel, nick);
    }
  }
  if (limitReached) Irc.GatewayNotice(room->Channel + MemberLimitText);
  // The first list of members is the channel's names.
  if (inside && !room->MembersKnown) {
    room->MembersKnown = true;
    Irc.SendChatNames(room->Channel, MemberNicks(*room));
  }
}

void TBridge::OnChatIn(const std::string& id, const std::string& sender, bool whisper, const std::string& html) {
  const TChatRoom* room = Chats.FindById(id);
  if (room == nullptr) return;
  // As for an IM: HtmlToText reads the Windows-1252 and gives the client's charset.
  const std::string text = state::HtmlToText(html, ClientCharset) + "\r\n";
  if (whisper) {
    Irc.SendBuddyMessage(NickFor(sender), WhisperMark + room->Channel + ") " + text);
    return;
  }
  // The server sends the user's own messages back to the room; the client has them already.
  if (state::SameScreenName(sender, Toc.ConnectedName())) return;
  Irc.SendChatMessage(room->Channel, NickFor(sender), text);
}

void TBridge::OnChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                           const std::string& message) {
  if (Chats.FindById(id) != nullptr) return;
  std::string channel = ClientText(ChannelFromRoom(room));
  // A name cut short may meet another room's.
  const auto invite = Chats.FindInviteByChannel(channel);
  if (Chats.FindByChannel(channel) != nullptr || (invite != Chats.Invites.end() && invite->Id != id)) {
    channel = ClientText(ChannelFromRoom(room, "_" + id));
  }
  Chats.AddInvite({id, room, channel});
  Irc.SendChatInvite(NickFor(sender), channel);
  Irc.GatewayNotice(ClientText(sender + InviteText + room + "\": ") + state::HtmlToText(message, ClientCharset) +
                    AcceptText + channel + AcceptEnd);
}

void TBridge::OnChatLeft(const std::string& id) {
  if (const TChatRoom* room = Chats.FindById(id)) {
    const std::string channel = room->Channel;
    Chats.Remove(id);
    Irc.LeaveChatChannel(channel);
  }
}

void TBridge::OnChatUnavailable(const std::string& room) {
  const auto request = Chats.FindRequest("", room);
  if (request == Chats.Requests.end()) return;
  const std::string channel = request->Channel;
  Chats.Requests.erase(request);
  Irc.ChatJoinFailed(channel, RoomUnavailableText);
}

void TBridge::ShowChatChannels() {
  for (const TChatRoom& room : Chats.Rooms) {
    const std::vector<std::string> nicks = MemberNicks(room);
    Irc.ShowChatChannel(room.Channel, ClientText(room.Room), room.MembersKnown ? &nicks : nullptr);
  }
}

void TBridge::PartChatChannels() {
  std::vector<std::string> channels;
  for (const TChatRoom& room : Chats.Rooms) channels.push_back(room.Channel);
  Chats.Clear();
  for (const std::string& channel : channels) Irc.LeaveChatChannel(channel);
}

}  // namespace bridge
