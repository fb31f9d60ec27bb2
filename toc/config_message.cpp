// CONFIG: the buddy list that the server stored for the account.

#include <string>
#include <string_view>

#include "platform/message_loop.h"
#include "state/strings.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

// The configuration is read from this character on: "CONFIG:" and the next
// eight characters are skipped.
constexpr std::int64_t ConfigStart = 16;
// Makes the last buddy line end like every other one: a line break and a code.
constexpr char ConfigTail[] = "\nb  ";
constexpr char BuddyMarker[] = "b ";

// Takes what follows the next "b " in rest: the name runs to the first blank,
// less the line break and the code letter of the next line in front of it.
std::string TakeBuddyName(std::string_view& rest) {
  rest.remove_prefix(rest.find(BuddyMarker) + std::string_view(BuddyMarker).size());
  const std::string_view upToBlank = rest.substr(0, rest.find(' '));
  return std::string(upToBlank.substr(0, upToBlank.size() < 2 ? 0 : upToBlank.size() - 2));
}

}  // namespace

void TTocConnection::HandleConfig(const std::string& message) {
  const auto size = static_cast<std::int64_t>(message.size());
  const std::string work = state::Copy(message, ConfigStart, size - ConfigStart) + ConfigTail;
  std::string list;

  if (BuddyListLoaded) {
    list = ServerBuddyList;
  } else {
    const std::uint32_t closes = CloseCount;
    // A view that moves on, so a long configuration is read in linear time.
    std::string_view rest = work;
    while (rest.find(BuddyMarker) != std::string_view::npos) {
      const std::string name = TakeBuddyName(rest);
      list += name;
      list += ' ';
      if (!name.empty() && Events != nullptr) Events->OnServerBuddy(name);
      platform::ProcessMessages();
      // A sign-off during the dispatch emptied the table: add nothing after it.
      if (CloseCount != closes) return;
    }
    ServerBuddyList = list;
  }

  if (Events != nullptr) Events->OnAddingServerBuddies(list);
  BuddyListLoaded = true;
  AddBuddies(list);
}

}  // namespace toc
