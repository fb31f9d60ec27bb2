// CONFIG: the buddy list that the server stored for the account.

#include <string>

#include "irc/contact_list.h"
#include "irc/irc_output.h"
#include "platform/message_loop.h"
#include "state/gateway_state.h"
#include "state/strings.h"
#include "toc/flap.h"
#include "toc/message_handlers.h"

namespace toc {

namespace {

// The configuration is read from this character on: "CONFIG:" and the next
// eight characters are skipped.
constexpr std::int64_t ConfigStart = 16;
// Makes the last buddy line end like every other one: a line break and a code.
constexpr char ConfigTail[] = "\nb  ";
constexpr char BuddyMarker[] = "b ";
constexpr char AddingText[] = "Adding server buddies: ";
constexpr char AddBuddyCommand[] = "toc_add_buddy ";

// The name runs to the first blank, less the line break and the code letter
// of the next line in front of that blank.
std::string TakeBuddyName(std::string& work) {
  state::Delete(work, 1, static_cast<std::int64_t>(state::Pos(BuddyMarker, work)) + 1);
  const std::size_t blank = state::Pos(" ", work);
  const std::int64_t upTo = blank == 0 ? static_cast<std::int64_t>(work.size())
                                       : static_cast<std::int64_t>(blank) - 1;
  return state::Copy(work, 1, upTo - 2);
}

}  // namespace

void HandleConfig(const std::string& message) {
  const auto size = static_cast<std::int64_t>(message.size());
  std::string work = state::Copy(message, ConfigStart, size - ConfigStart) + ConfigTail;
  std::string list;

  if (state::BuddyListLoaded) {
    list = state::ServerBuddyList;
  } else {
    const std::uint32_t closes = ConnectionCloseCount();
    while (state::Pos(BuddyMarker, work) != 0) {
      const std::string name = TakeBuddyName(work);
      list += name + " ";
      if (!name.empty()) irc::AppendBuddy(name, "0", "0", "0", "");
      platform::ProcessMessages();
      // A sign-off during the dispatch emptied the table: add nothing after it.
      if (ConnectionCloseCount() != closes) return;
    }
    state::ServerBuddyList = list;
  }

  irc::GatewayNotice(AddingText + list);
  state::BuddyListLoaded = true;
  SendTocCommand(AddBuddyCommand + list);
}

}  // namespace toc
