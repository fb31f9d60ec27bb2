// IM_IN: an instant message for the user, and the automatic away reply.

#include <string>
#include <string_view>

#include "state/html_to_text.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::size_t ImInPrefixLength = 6;
constexpr char AutoResponseMark[] = "[auto response]: ";

}  // namespace

void TTocConnection::HandleImIn(const std::string& message) {
  std::string_view rest = message;
  SkipCharacters(rest, ImInPrefixLength);
  const std::string sender = NextField(rest);
  const std::string autoFlag(rest.substr(0, 1));
  SkipCharacters(rest, 2);  // the flag and its colon; the message may hold colons

  std::string text = state::HtmlToText(rest) + "\r\n";
  if (autoFlag == "T") text = AutoResponseMark + text;
  if (Events != nullptr) Events->OnImIn(sender, text);
  SendAutomaticReply(sender);
}

}  // namespace toc
