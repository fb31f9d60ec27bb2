// IM_IN: an instant message for the user, and the automatic away reply.

#include <string>

#include "state/strings.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int64_t ImInPrefixLength = 6;

}  // namespace

void TTocConnection::HandleImIn(const std::string& message) {
  std::string rest = state::Copy(message, ImInPrefixLength + 1, static_cast<std::int64_t>(message.size()));
  const std::string sender = NextField(rest);
  const std::string autoFlag = state::Copy(rest, 1, 1);
  state::Delete(rest, 1, 2);  // the flag and its colon; the message may hold colons

  if (Events != nullptr) Events->OnImIn(sender, rest, autoFlag == "T");
  SendAutomaticReply(sender);
}

}  // namespace toc
