// UPDATE_BUDDY: a buddy's presence and state, kept in the buddy table and
// told to the channel.

#include <string>

#include "irc/contact_list.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/strings.h"
#include "toc/message_fields.h"
#include "toc/message_handlers.h"

namespace toc {

namespace {

constexpr std::int64_t UpdateBuddyPrefixLength = 13;

}  // namespace

void HandleUpdateBuddy(const std::string& message) {
  std::string rest = state::Copy(message, UpdateBuddyPrefixLength + 1, static_cast<std::int64_t>(message.size()));
  const std::string name = NextField(rest);
  const std::string online = state::Copy(rest, 1, 1);
  NextField(rest);
  const std::string warning = NextField(rest);
  const std::string signon = NextField(rest);
  const std::string idle = NextField(rest);
  const std::string& userClass = rest;

  const std::int32_t index = state::FindBuddy(name);
  if (index < 0) {
    // A buddy the table does not know joins, whatever its online flag says.
    irc::AppendBuddy(name, warning, signon, idle, userClass);
    irc::AnnounceBuddyJoin(name);
    return;
  }

  // The JOIN or PART goes out before the entry is overwritten; the away or
  // back action of UpdateBuddy comes after it.
  const bool wasOnline = state::IsOnline(state::BuddyTable[static_cast<std::size_t>(index)]);
  if (online == "T" && !wasOnline) {
    irc::AnnounceBuddyJoin(name);
  } else if (online == "F" && wasOnline) {
    irc::AnnounceBuddyPart(name);
  }
  irc::UpdateBuddy(index, name, warning, signon, idle, userClass);
}

}  // namespace toc
