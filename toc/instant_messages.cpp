// IM_IN: an instant message for the user, and the automatic away reply.

#include <string>
#include <string_view>

#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::size_t ImInPrefixLength = 6;

}  // namespace

void TTocConnection::HandleImIn(const std::string& message) {
  std::string_view rest = message;
  SkipCharacters(rest, ImInPrefixLength);
  const std::string sender = NextField(rest);
  const std::string autoFlag(rest.substr(0, 1));
  SkipCharacters(rest, 2);  // the flag and its colon; the message may hold colons

  if (Events != nullptr) Events->OnImIn(sender, std::string(rest), autoFlag == "T");
  SendAutomaticReply(sender);
}

}  // namespace toc
