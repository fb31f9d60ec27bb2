// The IRC queries answered from what the owner knows of buddies: WHOIS, ISON;
// PING and AWAY; and QUIT.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/numerics.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr std::int64_t WhoisNameStart = 7;  // after "WHOIS "
constexpr std::int64_t IsonListStart = 6;   // after "ISON "
constexpr std::int64_t SuffixLength = 4;    // "-AIM"
constexpr std::size_t AwayBareLength = 6;   // "AWAY :"
constexpr char NoSuchNickText[] = "-AIM :No such nick/channel";
constexpr char AimBuddyText[] = " * :AIM Buddy";
constexpr char ConnectedViaText[] = " :Connected via: ";
constexpr char EndOfWhoisText[] = " :End";
constexpr char IdleText[] = " :seconds idle, signon time";
constexpr char BackText[] = ":You have no longer marked as being away";
constexpr char AwayText[] = ":You have been marked as being away";
constexpr char InternetNetwork[] = "INTERNET";
constexpr char AolNetwork[] = "AOL";
constexpr char AwayState[] = "away";
constexpr char HereState[] = "here";
constexpr char CurrentlyText[] = ", and is currently ";

// The text less its last n characters; empty when it is shorter.
std::string WithoutLast(const std::string& text, std::int64_t n) {
  return state::Copy(text, 1, static_cast<std::int64_t>(text.size()) - n);
}

}  // namespace

void TIrcSession::HandleWhois(const std::string& line) {
  std::string text = line;
  if (state::Pos(BuddySuffix, state::UpperCase(text)) == 0) text += BuddySuffix;
  std::string name = WithoutLast(state::Copy(text, WhoisNameStart, static_cast<std::int64_t>(text.size())),
                                 SuffixLength);
  // Clients that repeat the nick ask about the first.
  const std::size_t blank = state::Pos(" ", name);
  if (blank != 0) name = WithoutLast(state::Copy(name, 1, static_cast<std::int64_t>(blank) - 1), SuffixLength);

  const std::optional<TBuddyPresence> buddy = Events != nullptr ? Events->OnlineBuddy(name) : std::nullopt;
  if (!buddy) {
    SendNumeric(ErrNoSuchNick, name + NoSuchNickText);
    return;
  }
  const std::string network = buddy->InternetUser ? InternetNetwork : AolNetwork;
  const std::string presence = buddy->Away ? AwayState : HereState;
  SendNumeric(RplWhoisUser, name + BuddySuffix + " " + name + " " + PseudoHost + AimBuddyText);
  SendNumeric(RplWhoisServer, name + " " + GatewayNick + ConnectedViaText + network + CurrentlyText + presence);
  SendNumeric(RplWhoisIdle, name + " " + buddy->IdleSeconds + " " + buddy->SignonTime + IdleText);
  // The profile, when asked for, comes later with the end (EndWhois).
  if (Events->OnWhoisProfile(name)) return;
  SendNumeric(RplEndOfWhois, name + EndOfWhoisText);
}

void TIrcSession::EndWhois(const std::string& nick, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SendNumeric(RplWhoisSpecial, nick + BuddySuffix + " :" + line);
  SendNumeric(RplEndOfWhois, nick + EndOfWhoisText);
}

void TIrcSession::HandleIson(const std::string& line) {
  std::string reply = ":";
  if (Events != nullptr && Events->IsSignedOn()) {
    const std::string list = state::Copy(line, IsonListStart, static_cast<std::int64_t>(line.size())) + " ";
    std::size_t start = 0;
    for (std::size_t blank = list.find(' '); blank != std::string::npos; blank = list.find(' ', start)) {
      const std::string word = list.substr(start, blank - start);
      start = blank + 1;
      if (word.empty()) continue;
      // The suffix is dropped unseen; the name keeps the client's spelling.
      const std::string name = WithoutLast(word, SuffixLength);
      if (Events->OnlineBuddy(name)) reply += " " + name + BuddySuffix;
    }
  }
  SendNumeric(RplIson, reply);
}

void TIrcSession::HandlePing(const std::string& line) {
  const std::size_t blank = state::Pos(" ", line);
  const std::string token = state::Copy(line, static_cast<std::int64_t>(blank) + 1, static_cast<std::int64_t>(line.size()));
  SendOwnReply(":" + std::string(GatewayNick) + " PONG " + GatewayNick + " :" + token);
}

void TIrcSession::HandleAway(const std::string& line) {
  const bool back = line.size() <= AwayBareLength;
  SendNumeric(back ? RplUnaway : RplNowAway, back ? BackText : AwayText);
  if (Events != nullptr) Events->OnAway(back ? std::string() : line.substr(AwayBareLength));
}

void TIrcSession::HandleQuit(const std::string&) {
  // The TOC side is not touched; the client's lines go to playback from now on.
  CloseClient();
}

}  // namespace irc
