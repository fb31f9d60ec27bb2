// The commands of chat rooms: join, accept an invitation, send, invite, leave.
// A room's lines wait in the queue of instant messages: the server's rate
// limit counts both alike.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "toc/command_text.h"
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
constexpr char ChatRoomLabel[] = "chat room ";
constexpr char LineBreak[] = "<BR>";

// What is left of a command for the quoted text of a line to room id.
std::size_t ChatBudget(const std::string& id) { return QuotedBudget(sizeof ChatSendCommand - 1 + id.size() + 1); }

}  // namespace

void TTocConnection::JoinChat(const std::string& room) {
  const std::string prefix = std::string(ChatJoinCommand) + UserRoomExchange;
  // A room's name is short on any server; one too long for a command is not asked for.
  const std::string clean = CleanArgumentText(room);
  if (QuotedLength(clean) > QuotedBudget(prefix.size())) {
    if (Events != nullptr) Events->OnCommandTooLong(prefix.size() + QuotedLength(clean) + 1);
    return;
  }
  SendTocCommand(prefix + TocQuote(clean));
}

void TTocConnection::SendChat(const std::string& id, const std::string& text) {
  std::vector<std::string> pieces = CutText(CleanArgumentText(text), ChatBudget(id));
  if (pieces.empty()) pieces.emplace_back();
  // A line for a room whose last line still waits joins it, if it fits, as for an IM.
  if (pieces.size() == 1) {
    for (auto waiting = ImQueue.rbegin(); waiting != ImQueue.rend(); ++waiting) {
      if (waiting->ChatId != id) continue;
      const std::string joined = waiting->Text + LineBreak + pieces.front();
      if (QuotedLength(joined) > ChatBudget(id)) break;
      ImQueueBytes += joined.size() - waiting->Text.size();
      waiting->Text = joined;
      return;
    }
  }
  for (std::string& piece : pieces) QueueIm(TQueuedIm{ChatRoomLabel + id, std::move(piece), false, id});
}

void TTocConnection::SendChatCommand(const std::string& id, const std::string& text) {
  SendTocCommand(ChatSendCommand + id + " " + TocQuote(text));
}

void TTocConnection::InviteToChat(const std::string& id, const std::string& name) {
  const std::string buddy = CleanScreenName(name);
  if (!buddy.empty()) SendTocCommand(ChatInviteCommand + id + EmptyInviteText + buddy);
}

void TTocConnection::AcceptChat(const std::string& id) { SendTocCommand(ChatAcceptCommand + id); }

void TTocConnection::LeaveChat(const std::string& id) {
  // What still waits for the room would reach it after the user has gone.
  for (auto waiting = ImQueue.begin(); waiting != ImQueue.end();) {
    if (waiting->ChatId != id) {
      ++waiting;
      continue;
    }
    ImQueueBytes -= std::min(ImQueueBytes, waiting->Text.size());
    waiting = ImQueue.erase(waiting);
  }
  SendTocCommand(ChatLeaveCommand + id);
}

}  // namespace toc
