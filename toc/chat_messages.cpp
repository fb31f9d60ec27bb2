// The server's messages of chat rooms: CHAT_JOIN, CHAT_IN, CHAT_UPDATE_BUDDY,
// CHAT_INVITE and CHAT_LEFT, taken apart and reported.

#include <cctype>
#include <string>
#include <vector>

#include "state/strings.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int64_t ChatJoinPrefixLength = 10;
constexpr std::int64_t ChatInPrefixLength = 8;
constexpr std::int64_t ChatUpdatePrefixLength = 18;
constexpr std::int64_t ChatInvitePrefixLength = 12;
constexpr std::int64_t ChatLeftPrefixLength = 10;

std::string After(const std::string& message, std::int64_t prefixLength) {
  return state::Copy(message, prefixLength + 1, static_cast<std::int64_t>(message.size()));
}

// A room's id goes back to the server unquoted in later commands, so only a
// number is taken as one.
bool IsRoomId(const std::string& id) {
  if (id.empty() || id.size() > 10) return false;
  for (const char c : id) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

void TTocConnection::HandleChatJoin(const std::string& message) {
  std::string rest = After(message, ChatJoinPrefixLength);
  const std::string id = NextField(rest);
  // The room's name is the rest: it may hold colons.
  if (IsRoomId(id) && Events != nullptr) Events->OnChatJoined(id, rest);
}

void TTocConnection::HandleChatIn(const std::string& message) {
  std::string rest = After(message, ChatInPrefixLength);
  const std::string id = NextField(rest);
  const std::string sender = NextField(rest);
  const std::string whisper = state::Copy(rest, 1, 1);
  state::Delete(rest, 1, 2);  // the flag and its colon; the message may hold colons
  if (!IsRoomId(id) || Events == nullptr) return;
  Events->OnChatIn(id, sender, whisper == "T", rest);
}

void TTocConnection::HandleChatUpdateBuddy(const std::string& message) {
  std::string rest = After(message, ChatUpdatePrefixLength);
  const std::string id = NextField(rest);
  const std::string inside = NextField(rest);
  std::vector<std::string> users;
  // Every field after the flag is a user; the frame's size bounds their number.
  for (std::size_t start = 0; start < rest.size();) {
    std::size_t colon = rest.find(':', start);
    if (colon == std::string::npos) colon = rest.size();
    if (colon > start) users.push_back(rest.substr(start, colon - start));
    start = colon + 1;
  }
  if (IsRoomId(id) && Events != nullptr) Events->OnChatMembers(id, inside == "T", users);
}

void TTocConnection::HandleChatInvite(const std::string& message) {
  std::string rest = After(message, ChatInvitePrefixLength);
  const std::string room = NextField(rest);
  const std::string id = NextField(rest);
  const std::string sender = NextField(rest);
  if (IsRoomId(id) && Events != nullptr) Events->OnChatInvite(room, id, sender, rest);
}

void TTocConnection::HandleChatLeft(const std::string& message) {
  const std::string id = After(message, ChatLeftPrefixLength);
  if (IsRoomId(id) && Events != nullptr) Events->OnChatLeft(id);
}

}  // namespace toc
