// UPDATE_BUDDY: a buddy's presence and state, taken apart and reported.

#include <string>

#include "state/strings.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int64_t UpdateBuddyPrefixLength = 13;

}  // namespace

void TTocConnection::HandleUpdateBuddy(const std::string& message) {
  std::string rest = state::Copy(message, UpdateBuddyPrefixLength + 1, static_cast<std::int64_t>(message.size()));
  TBuddyUpdate update;
  update.Name = NextField(rest);
  update.Online = state::Copy(rest, 1, 1);
  NextField(rest);
  update.Warning = NextField(rest);
  update.SignonTime = NextField(rest);
  update.IdleTime = NextField(rest);
  update.UserClass = rest;
  if (Events != nullptr) Events->OnBuddyUpdate(update);
}

}  // namespace toc
