// UPDATE_BUDDY: a buddy's presence and state, taken apart and reported.

#include <string>
#include <string_view>

#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::size_t UpdateBuddyPrefixLength = 13;

}  // namespace

void TTocConnection::HandleUpdateBuddy(const std::string& message) {
  std::string_view rest = message;
  SkipCharacters(rest, UpdateBuddyPrefixLength);
  TBuddyUpdate update;
  update.Name = NextField(rest);
  update.Online = std::string(rest.substr(0, 1));
  NextField(rest);
  update.Warning = NextField(rest);
  update.SignonTime = NextField(rest);
  update.IdleTime = NextField(rest);
  update.UserClass = std::string(rest);
  if (Events != nullptr) Events->OnBuddyUpdate(update);
}

}  // namespace toc
