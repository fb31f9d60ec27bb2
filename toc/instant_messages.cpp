// IM_IN: an instant message for the user, and the automatic away reply.

#include <string>

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/html_to_text.h"
#include "state/strings.h"
#include "toc/flap.h"
#include "toc/message_fields.h"
#include "toc/message_handlers.h"

namespace toc {

namespace {

constexpr std::int64_t ImInPrefixLength = 6;
constexpr char AutoResponseMark[] = "[auto response]: ";
constexpr char SendImCommand[] = "toc_send_im ";
constexpr char AutoArgument[] = " \"auto\"";

void SendAutomaticReply(const std::string& sender) {
  platform::TTimer* timer = gateway::AutoReplyTimer;
  if (state::AwayMessage.empty() || timer == nullptr || timer->Enabled()) return;
  // The timer blocks every further reply, from anyone, for its 5000 ms.
  timer->SetEnabled(true);
  // AwayMessage is already quoted; the sender goes back as the server wrote it.
  SendTocCommand(SendImCommand + sender + " " + state::AwayMessage + AutoArgument);
}

}  // namespace

void HandleImIn(const std::string& message) {
  std::string rest = state::Copy(message, ImInPrefixLength + 1, static_cast<std::int64_t>(message.size()));
  const std::string sender = NextField(rest);
  const std::string autoFlag = state::Copy(rest, 1, 1);
  state::Delete(rest, 1, 2);  // the flag and its colon; the message may hold colons

  std::string text = state::HtmlToText(rest) + "\r\n";
  if (autoFlag == "T") text = AutoResponseMark + text;
  irc::SendBuddyMessage(sender, text);
  SendAutomaticReply(sender);
}

}  // namespace toc
