// The chat rooms' table, and the names that carry rooms and members over to IRC.

#include "bridge/chat_rooms.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "irc/irc_output.h"
#include "irc/limits.h"
#include "state/charset.h"
#include "state/screen_name.h"
#include "state/strings.h"

namespace bridge {

namespace {

// What ends or splits a channel name in an IRC line.
constexpr std::string_view ChannelBreakers = std::string_view(" ,:\a\0\r\n", 7);
constexpr char RoomMark = '_';

}  // namespace

TChatRoom* TChatRooms::FindById(const std::string& id) {
  const auto room = std::find_if(Rooms.begin(), Rooms.end(), [&](const TChatRoom& r) { return r.Id == id; });
  return room == Rooms.end() ? nullptr : &*room;
}

namespace {

// Channels compare as IRC compares them: without regard to ASCII case.
template <typename TRooms>
auto FindChannel(TRooms& rooms, const std::string& channel) -> decltype(&*rooms.begin()) {
  const auto room = std::find_if(rooms.begin(), rooms.end(),
                                 [&](const TChatRoom& r) { return state::SameText(r.Channel, channel); });
  return room == rooms.end() ? nullptr : &*room;
}

}  // namespace

TChatRoom* TChatRooms::FindByChannel(const std::string& channel) { return FindChannel(Rooms, channel); }

const TChatRoom* TChatRooms::FindByChannel(const std::string& channel) const { return FindChannel(Rooms, channel); }

void TChatRooms::Remove(const std::string& id) {
  std::erase_if(Rooms, [&](const TChatRoom& r) { return r.Id == id; });
}

std::vector<TChatRequest>::iterator TChatRooms::FindRequest(const std::string& id, const std::string& room) {
  const auto byId =
      std::find_if(Requests.begin(), Requests.end(), [&](const TChatRequest& r) { return !r.Id.empty() && r.Id == id; });
  if (byId != Requests.end()) return byId;
  return std::find_if(Requests.begin(), Requests.end(),
                      [&](const TChatRequest& r) { return state::SameScreenName(r.Room, room); });
}

std::vector<TChatRequest>::iterator TChatRooms::FindRequestByChannel(const std::string& channel) {
  return std::find_if(Requests.begin(), Requests.end(),
                      [&](const TChatRequest& r) { return state::SameText(r.Channel, channel); });
}

std::vector<TChatInvite>::iterator TChatRooms::FindInviteByChannel(const std::string& channel) {
  return std::find_if(Invites.begin(), Invites.end(),
                      [&](const TChatInvite& i) { return state::SameText(i.Channel, channel); });
}

void TChatRooms::AddInvite(TChatInvite invite) {
  const auto older = FindInviteByChannel(invite.Channel);
  if (older != Invites.end()) Invites.erase(older);
  if (Invites.size() >= InviteLimit) Invites.erase(Invites.begin());
  Invites.push_back(std::move(invite));
}

void TChatRooms::Clear() {
  Rooms.clear();
  Requests.clear();
  Invites.clear();
}

std::string RoomFromChannel(const std::string& channel) {
  std::string room = state::StartsWith(channel, "#") ? channel.substr(1) : channel;
  // The channel of a room that would take the contact list's name is that name and "_".
  if (state::SameText(channel, std::string(irc::ChannelName) + RoomMark)) room.pop_back();
  std::replace(room.begin(), room.end(), '_', ' ');
  return room;
}

std::string ChannelFromRoom(const std::string& room, const std::string& suffix) {
  const std::size_t width = irc::ChannelLength - std::min(irc::ChannelLength - 1, suffix.size());
  std::string channel = "#";
  std::size_t used = channel.size();
  for (const char c : room) {
    if (ChannelBreakers.find(c) != std::string_view::npos && c != ' ') continue;
    // Widths as the client gets the name, in UTF-8 at most.
    used += state::Utf8Length(c);
    if (used > width) break;
    channel += c == ' ' ? '_' : c;
  }
  // "#CONTACT_LIST" is the gateway's in every spelling of its case, never a room's.
  if (irc::IsContactList(channel)) channel += RoomMark;
  return channel + suffix.substr(0, irc::ChannelLength - std::min(irc::ChannelLength, channel.size()));
}

}  // namespace bridge
