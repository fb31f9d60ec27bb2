// The scripted TOC server's chat rooms: the room commands answered as the
// real server answers them, and the room messages for tests to send.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scripted_toc_server.h"
#include "tests/support/scripted_toc_words.h"

namespace support {

namespace {

constexpr char SignonCommand[] = "toc_signon ";
constexpr char JoinCommand[] = "toc_chat_join ";
constexpr char AcceptCommand[] = "toc_chat_accept ";
constexpr char SendCommand[] = "toc_chat_send ";
constexpr char LeaveCommand[] = "toc_chat_leave ";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string After(const std::string& text, const char* prefix) {
  return text.substr(std::char_traits<char>::length(prefix));
}

}  // namespace

void TScriptedTocServer::AddChatRoom(const std::string& name, const std::string& id,
                                     std::vector<std::string> members) {
  FChatRooms.push_back(TChatRoom{name, id, std::move(members), false});
}

std::vector<std::string> TScriptedTocServer::JoinedChatRooms() const {
  std::vector<std::string> ids;
  for (const TChatRoom& room : FChatRooms) {
    if (room.Joined) ids.push_back(room.Id);
  }
  return ids;
}

TScriptedTocServer::TChatRoom* TScriptedTocServer::ChatRoomById(const std::string& id) {
  const auto room = std::find_if(FChatRooms.begin(), FChatRooms.end(), [&](const TChatRoom& r) { return r.Id == id; });
  return room == FChatRooms.end() ? nullptr : &*room;
}

void TScriptedTocServer::EnterChatRoom(TChatRoom& room) {
  room.Joined = true;
  SendChatJoin(room.Id, room.Name);
  std::vector<std::string> users{FSignonName};
  users.insert(users.end(), room.Members.begin(), room.Members.end());
  SendChatUpdateBuddy(room.Id, true, users);
}

void TScriptedTocServer::ChatCommand(const std::string& command) {
  if (StartsWith(command, SignonCommand)) {
    const std::vector<std::string> words = CommandWords(command);
    if (words.size() > 3) FSignonName = words[3];
    return;
  }
  if (FChatRooms.empty()) return;
  if (StartsWith(command, JoinCommand)) {
    // "toc_chat_join EXCHANGE "ROOM""
    const std::string rest = After(command, JoinCommand);
    const std::size_t blank = rest.find(' ');
    const std::string name = blank == std::string::npos ? std::string() : Unquote(rest.substr(blank + 1));
    const auto room = std::find_if(FChatRooms.begin(), FChatRooms.end(),
                                   [&](const TChatRoom& r) { return ServerNormalName(r.Name) == ServerNormalName(name); });
    if (room == FChatRooms.end()) {
      SendError("950", name);
    } else {
      EnterChatRoom(*room);
    }
  } else if (StartsWith(command, AcceptCommand)) {
    if (TChatRoom* room = ChatRoomById(After(command, AcceptCommand))) EnterChatRoom(*room);
  } else if (StartsWith(command, SendCommand)) {
    const std::string rest = After(command, SendCommand);
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return;
    const std::string id = rest.substr(0, blank);
    const TChatRoom* room = ChatRoomById(id);
    if (room != nullptr && room->Joined) SendChatIn(id, FSignonName, false, Unquote(rest.substr(blank + 1)));
  } else if (StartsWith(command, LeaveCommand)) {
    const std::string id = After(command, LeaveCommand);
    TChatRoom* room = ChatRoomById(id);
    if (room != nullptr && room->Joined) {
      room->Joined = false;
      SendChatLeft(id);
    }
  }
}

void TScriptedTocServer::SendChatJoin(const std::string& id, const std::string& room) {
  SendMessage("CHAT_JOIN:" + id + ":" + room);
}

void TScriptedTocServer::SendChatUpdateBuddy(const std::string& id, bool inside, const std::vector<std::string>& users) {
  std::string message = "CHAT_UPDATE_BUDDY:" + id + ":" + (inside ? "T" : "F");
  for (const std::string& user : users) message += ":" + user;
  SendMessage(message);
}

void TScriptedTocServer::SendChatIn(const std::string& id, const std::string& sender, bool whisper,
                                    const std::string& html) {
  SendMessage("CHAT_IN:" + id + ":" + sender + ":" + (whisper ? "T" : "F") + ":" + html);
}

void TScriptedTocServer::SendChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                                        const std::string& message) {
  SendMessage("CHAT_INVITE:" + room + ":" + id + ":" + sender + ":" + message);
}

void TScriptedTocServer::SendChatLeft(const std::string& id) { SendMessage("CHAT_LEFT:" + id); }

}  // namespace support
