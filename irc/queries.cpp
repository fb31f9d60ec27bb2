// The IRC queries answered from the buddy table and the gateway state: WHOIS,
// ISON, PING and AWAY; and QUIT.

#include <cstdint>
#include <optional>
#include <string>

#include "irc/command_handlers.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "state/strings.h"
#include "toc/commands.h"
#include "toc/flap.h"

namespace irc {

namespace {

constexpr std::int64_t WhoisNameStart = 7;  // after "WHOIS "
constexpr std::int64_t IsonListStart = 6;   // after "ISON "
constexpr std::int64_t SuffixLength = 4;    // "-AIM"
constexpr std::size_t AwayBareLength = 6;   // "AWAY :"
constexpr char NoSuchNickText[] = "-AIM :No such nick/channel";
constexpr char AimBuddyText[] = " * :AIM Buddy";
constexpr char ConnectedViaText[] = " :Connected via: ";
constexpr char IdleText[] = " :seconds idle, signon time";
constexpr char BackText[] = ":You have no longer marked as being away";
constexpr char AwayText[] = ":You have been marked as being away";
constexpr char SetAwayCommand[] = "toc_set_away";
constexpr char InternetNetwork[] = "INTERNET";
constexpr char AolNetwork[] = "AOL";
constexpr char AwayState[] = "away";
constexpr char HereState[] = "here";
constexpr char CurrentlyText[] = ", and is currently ";
constexpr char HexMarks[] = "$xX";  // what sets a hexadecimal number apart from a decimal one

// The text less its last n characters; empty when it is shorter.
std::string WithoutLast(const std::string& text, std::int64_t n) {
  return state::Copy(text, 1, static_cast<std::int64_t>(text.size()) - n);
}

// A buddy in the table that is online, or nullptr.
const state::buddy_rec* OnlineBuddy(const std::string& name) {
  const std::int32_t index = state::FindBuddy(name);
  if (index < 0 || index >= static_cast<std::int32_t>(state::BuddyTable.size())) return nullptr;
  const state::buddy_rec& buddy = state::BuddyTable[static_cast<std::size_t>(index)];
  return state::IsOnline(buddy) ? &buddy : nullptr;
}

std::string IdleSeconds(const std::string& idleMinutes) {
  // Minutes come in decimal: a hexadecimal form ("$A", "0x10") is no number
  // here, and like any other non-number means no idle time is known.
  const bool hexadecimal = idleMinutes.find_first_of(HexMarks) != std::string::npos;
  const auto minutes = hexadecimal ? std::nullopt : state::TryStrToInt(idleMinutes);
  return std::to_string(minutes ? static_cast<std::int64_t>(*minutes) * 60 : 0);
}

}  // namespace

void HandleWhois(const std::string& line) {
  std::string text = line;
  if (state::Pos(BuddySuffix, state::UpperCase(text)) == 0) text += BuddySuffix;
  std::string name = WithoutLast(state::Copy(text, WhoisNameStart, static_cast<std::int64_t>(text.size())),
                                 SuffixLength);
  // Clients that repeat the nick ask about the first.
  const std::size_t blank = state::Pos(" ", name);
  if (blank != 0) name = WithoutLast(state::Copy(name, 1, static_cast<std::int64_t>(blank) - 1), SuffixLength);

  const state::buddy_rec* buddy = OnlineBuddy(name);
  if (buddy == nullptr) {
    SendNumeric("401", name + NoSuchNickText);
    return;
  }
  // A blank first in the class marks an internet (non-AOL) user.
  const std::string network = state::StartsWith(buddy->UserClass, " ") ? InternetNetwork : AolNetwork;
  const std::string presence = state::IsAwayClass(buddy->UserClass) ? AwayState : HereState;
  SendNumeric("311", name + BuddySuffix + " " + name + " " + PseudoHost + AimBuddyText);
  SendNumeric("312", name + " " + GatewayNick + ConnectedViaText + network + CurrentlyText + presence);
  SendNumeric("317", name + " " + IdleSeconds(buddy->IdleTime) + " " + buddy->SignonTime + IdleText);
  SendNumeric("318", name + " :End");
}

void HandleIson(const std::string& line) {
  std::string reply = ":";
  if (state::SignedOn) {
    const std::string list = state::Copy(line, IsonListStart, static_cast<std::int64_t>(line.size())) + " ";
    std::size_t start = 0;
    for (std::size_t blank = list.find(' '); blank != std::string::npos; blank = list.find(' ', start)) {
      const std::string word = list.substr(start, blank - start);
      start = blank + 1;
      if (word.empty()) continue;
      // The suffix is dropped unseen; the name keeps the client's spelling.
      const std::string name = WithoutLast(word, SuffixLength);
      if (OnlineBuddy(name) != nullptr) reply += " " + name + BuddySuffix;
    }
  }
  SendNumeric("303", reply);
}

void HandlePing(const std::string& line) {
  const std::size_t blank = state::Pos(" ", line);
  const std::string token = state::Copy(line, static_cast<std::int64_t>(blank) + 1, static_cast<std::int64_t>(line.size()));
  SendClientLine(":" + std::string(GatewayNick) + " PONG " + GatewayNick + " :" + token);
}

void HandleAway(const std::string& line) {
  if (line.size() <= AwayBareLength) {
    state::AwayMessage.clear();
    SendNumeric("305", BackText);
    toc::SendTocCommand(SetAwayCommand);
    return;
  }
  state::AwayMessage = toc::TocQuote(line.substr(AwayBareLength));
  SendNumeric("306", AwayText);
  toc::SendTocCommand(std::string(SetAwayCommand) + " " + state::AwayMessage);
}

void HandleQuit(const std::string&) {
  // The TOC side is not touched; the client's lines go to playback from now on.
  CloseClient();
}

}  // namespace irc
