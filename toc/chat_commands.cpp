// The commands of chat rooms: join, accept an invitation, send, invite, leave.

#include <cstddef>
#include <string>
#include <string_view>

#include "state/screen_name.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char ChatJoinCommand[] = "toc_chat_join ";
// Exchange 4 holds the rooms that users make by naming them.
constexpr char UserRoomExchange[] = "4 ";
constexpr char ChatSendCommand[] = "toc_chat_send ";
constexpr char ChatInviteCommand[] = "toc_chat_invite ";
constexpr char EmptyInviteText[] = " \"\" ";
constexpr char ChatAcceptCommand[] = "toc_chat_accept ";
constexpr char ChatLeaveCommand[] = "toc_chat_leave ";
// The server reads no command longer than this, its NUL byte included.
constexpr std::size_t ChatCommandLimit = 2048;
constexpr std::string_view QuotedSpecials = "${}[]()\"\\";

// How many bytes of text, from start on, fit into budget once quoted (the
// two quotes counted): at least one, so every call makes progress.
std::size_t PieceLength(const std::string& text, std::size_t start, std::size_t budget) {
  std::size_t used = 2;
  std::size_t end = start;
  while (end < text.size()) {
    const std::size_t size = QuotedSpecials.find(text[end]) == std::string_view::npos ? 1 : 2;
    if (used + size > budget) break;
    used += size;
    ++end;
  }
  if (end == start && start < text.size()) end = start + 1;
  // A cut at a blank reads better, as long as the piece stays more than half full.
  if (end < text.size()) {
    const std::size_t blank = text.rfind(' ', end - 1);
    if (blank != std::string::npos && blank > start && blank - start > (end - start) / 2) end = blank + 1;
  }
  return end - start;
}

}  // namespace

void TTocConnection::JoinChat(const std::string& room) {
  SendTocCommand(std::string(ChatJoinCommand) + UserRoomExchange + TocQuote(room));
}

void TTocConnection::SendChat(const std::string& id, const std::string& text) {
  const std::string command = ChatSendCommand + id + " ";
  // The command, the quoted piece and the NUL byte together stay within the limit.
  const std::size_t budget = command.size() + 3 > ChatCommandLimit ? 3 : ChatCommandLimit - command.size() - 1;
  if (text.empty()) {
    SendTocCommand(command + TocQuote(text));
    return;
  }
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t length = PieceLength(text, start, budget);
    SendTocCommand(command + TocQuote(text.substr(start, length)));
    start += length;
  }
}

void TTocConnection::InviteToChat(const std::string& id, const std::string& name) {
  SendTocCommand(ChatInviteCommand + id + EmptyInviteText + state::NormalizeScreenName(name));
}

void TTocConnection::AcceptChat(const std::string& id) { SendTocCommand(ChatAcceptCommand + id); }

void TTocConnection::LeaveChat(const std::string& id) { SendTocCommand(ChatLeaveCommand + id); }

}  // namespace toc
