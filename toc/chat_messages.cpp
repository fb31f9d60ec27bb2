// The server's messages of chat rooms: CHAT_JOIN, CHAT_IN, CHAT_UPDATE_BUDDY,
// CHAT_INVITE and CHAT_LEFT, taken apart and reported.

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::size_t ChatJoinPrefixLength = 10;
constexpr std::size_t ChatInPrefixLength = 8;
constexpr std::size_t ChatUpdatePrefixLength = 18;
constexpr std::size_t ChatInvitePrefixLength = 12;
constexpr std::size_t ChatLeftPrefixLength = 10;
constexpr std::size_t RoomIdLimit = 10;

std::string_view After(const std::string& message, std::size_t prefixLength) {
  std::string_view rest = message;
  SkipCharacters(rest, prefixLength);
  return rest;
}

// A room's id goes back to the server unquoted in later commands, so only a
// number is taken as one.
bool IsRoomId(std::string_view id) {
  if (id.empty() || id.size() > RoomIdLimit) return false;
  for (const char c : id) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

void TTocConnection::HandleChatJoin(const std::string& message) {
  std::string_view rest = After(message, ChatJoinPrefixLength);
  const std::string id = NextField(rest);
  // The room's name is the rest: it may hold colons.
  if (IsRoomId(id) && Events != nullptr) Events->OnChatJoined(id, std::string(rest));
}

void TTocConnection::HandleChatIn(const std::string& message) {
  std::string_view rest = After(message, ChatInPrefixLength);
  const std::string id = NextField(rest);
  const std::string sender = NextField(rest);
  const std::string whisper(rest.substr(0, 1));
  SkipCharacters(rest, 2);  // the flag and its colon; the message may hold colons
  if (IsRoomId(id) && Events != nullptr) Events->OnChatIn(id, sender, whisper == "T", std::string(rest));
}

void TTocConnection::HandleChatUpdateBuddy(const std::string& message) {
  std::string_view rest = After(message, ChatUpdatePrefixLength);
  const std::string id = NextField(rest);
  const std::string inside = NextField(rest);
  std::vector<std::string> users;
  // Every field after the flag is a user; the frame's size bounds their number.
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) colon = rest.size();
    if (colon > 0) users.emplace_back(rest.substr(0, colon));
    SkipCharacters(rest, colon + 1);
  }
  if (IsRoomId(id) && Events != nullptr) Events->OnChatMembers(id, inside == "T", users);
}

void TTocConnection::HandleChatInvite(const std::string& message) {
  std::string_view rest = After(message, ChatInvitePrefixLength);
  const std::string room = NextField(rest);
  const std::string id = NextField(rest);
  const std::string sender = NextField(rest);
  if (IsRoomId(id) && Events != nullptr) Events->OnChatInvite(room, id, sender, std::string(rest));
}

void TTocConnection::HandleChatLeft(const std::string& message) {
  const std::string_view id = After(message, ChatLeftPrefixLength);
  if (IsRoomId(id) && Events != nullptr) Events->OnChatLeft(std::string(id));
}

}  // namespace toc
