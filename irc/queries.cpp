// The IRC queries answered from what the owner knows of buddies: WHOIS,
// WHOWAS, ISON, USERHOST; PING and AWAY; and QUIT.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/numerics.h"
#include "state/irc_nick.h"
#include "state/strings.h"

namespace irc {

namespace {

// Nicks one USERHOST answers; the rest of its list goes unanswered.
constexpr std::size_t UserhostLimit = 5;
constexpr char WasNoSuchNickText[] = " :There was no such nickname";
constexpr char NoNicknameText[] = ":No nickname given";
constexpr char AimBuddyText[] = " * :AIM Buddy";
constexpr char ConnectedViaText[] = " :Connected via: ";
constexpr char IdleText[] = " :seconds idle, signon time";
constexpr char EndText[] = " :End";
constexpr char EndOfWhowasText[] = " :End of WHOWAS";
constexpr char UserText[] = " user localhost * :";
constexpr char GatewayUserText[] = " PelmoTOC localhost * :TOC gateway to AIM";
constexpr char GatewayServerText[] = " :TOC gateway to AIM";
constexpr char BackText[] = ":You have no longer marked as being away";
constexpr char AwayText[] = ":You have been marked as being away";
constexpr char InternetNetwork[] = "INTERNET";
constexpr char AolNetwork[] = "AOL";
constexpr char AwayState[] = "away";
constexpr char HereState[] = "here";
constexpr char CurrentlyText[] = ", and is currently ";

bool SameNick(const std::string& a, const std::string& b) { return state::IrcNickKey(a) == state::IrcNickKey(b); }

}  // namespace

bool TIrcSession::IsOwnNick(const std::string& nick) const { return Registered() && SameNick(nick, ClientNick); }

void TIrcSession::HandleWhois(const TIrcMessage& message) {
  // "WHOIS server nick", as clients send it for the idle time, asks about the last.
  const std::vector<std::string> nicks = CommaList(message.Params.back());
  if (nicks.empty()) {
    SendNumeric(ErrNoNicknameGiven, NoNicknameText);
    return;
  }
  for (std::size_t i = 0; i < nicks.size(); ++i) {
    if (i == TargetLimit) {
      SendNumeric(ErrTooManyTargets, nicks[i] + TooManyTargetsText);
      break;
    }
    if (!SendWhoisReplies(nicks[i])) SendNumeric(RplEndOfWhois, nicks[i] + EndText);
  }
}

bool TIrcSession::SendWhoisReplies(const std::string& nick) {
  // Every line names the nick as asked, so that the client shows them together.
  if (IsOwnNick(nick)) {
    SendNumeric(RplWhoisUser, nick + UserText + ClientNick);
    SendNumeric(RplWhoisServer, nick + " " + GatewayNick + GatewayServerText);
    return false;
  }
  if (SameNick(nick, GatewayNick)) {
    SendNumeric(RplWhoisUser, nick + GatewayUserText);
    SendNumeric(RplWhoisServer, nick + " " + GatewayNick + GatewayServerText);
    return false;
  }
  const std::string name = BuddyName(nick);
  const std::optional<TBuddyPresence> buddy = Events != nullptr ? Events->OnlineBuddy(name) : std::nullopt;
  if (!buddy) {
    SendNumeric(ErrNoSuchNick, nick + NoSuchNickText);
    return false;
  }
  const std::string network = buddy->InternetUser ? InternetNetwork : AolNetwork;
  const std::string presence = buddy->Away ? AwayState : HereState;
  SendNumeric(RplWhoisUser, nick + " " + name + " " + PseudoHost + AimBuddyText);
  SendNumeric(RplWhoisServer, nick + " " + GatewayNick + ConnectedViaText + network + CurrentlyText + presence);
  SendNumeric(RplWhoisIdle, nick + " " + buddy->IdleSeconds + " " + buddy->SignonTime + IdleText);
  // The profile, when asked for, comes later with the end (EndWhois).
  if (!Events->OnWhoisProfile(name)) return false;
  if (PendingWhois.size() >= PendingWhoisLimit) {
    // The oldest ends now, without its profile, rather than never.
    SendNumeric(RplEndOfWhois, PendingWhois.front().second + EndText);
    PendingWhois.erase(PendingWhois.begin());
  }
  PendingWhois.emplace_back(name, nick);
  return true;
}

void TIrcSession::EndWhois(const std::string& name, const std::vector<std::string>& lines) {
  // Only the end of a WHOIS this client asked: any other would stand alone.
  const auto pending = std::find_if(PendingWhois.begin(), PendingWhois.end(),
                                    [&](const auto& entry) { return entry.first == name; });
  if (pending == PendingWhois.end()) return;
  const std::string nick = pending->second;
  PendingWhois.erase(pending);
  for (const std::string& line : lines) SendNumeric(RplWhoisSpecial, nick + " :" + line);
  SendNumeric(RplEndOfWhois, nick + EndText);
}

void TIrcSession::HandleWhowas(const TIrcMessage& message) {
  const std::vector<std::string> nicks = CommaList(message.Params[0]);
  if (nicks.empty()) {
    SendNumeric(ErrNoNicknameGiven, NoNicknameText);
    return;
  }
  for (std::size_t i = 0; i < nicks.size() && i < TargetLimit; ++i) {
    const std::string& nick = nicks[i];
    // No history is kept: a buddy of the list is named as the channel knows it.
    const std::string name = BuddyName(nick);
    if (HasBuddySuffix(nick) && Events != nullptr && Events->KnownBuddy(name)) {
      SendNumeric(RplWhoWasUser, nick + " " + name + " " + PseudoHost + AimBuddyText);
    } else {
      SendNumeric(ErrWasNoSuchNick, nick + WasNoSuchNickText);
    }
    SendNumeric(RplEndOfWhoWas, nick + EndOfWhowasText);
  }
}

void TIrcSession::HandleIson(const TIrcMessage& message) {
  std::string reply = ":";
  if (Events != nullptr && Events->IsSignedOn()) {
    for (const std::string& param : message.Params) {
      const std::string list = param + " ";
      std::size_t start = 0;
      for (std::size_t blank = list.find(' '); blank != std::string::npos; blank = list.find(' ', start)) {
        const std::string word = list.substr(start, blank - start);
        start = blank + 1;
        // Only a buddy's nick carries the suffix; the name keeps the client's spelling.
        if (!HasBuddySuffix(word)) continue;
        const std::string name = BuddyName(word);
        if (Events->OnlineBuddy(name)) reply += " " + name + BuddySuffix;
      }
    }
  }
  SendNumeric(RplIson, reply);
}

void TIrcSession::HandleUserhost(const TIrcMessage& message) {
  std::string reply = ":";
  for (std::size_t i = 0; i < message.Params.size() && i < UserhostLimit; ++i) {
    const std::string& nick = message.Params[i];
    std::string entry;
    if (IsOwnNick(nick)) {
      entry = nick + "=+user@localhost";
    } else if (SameNick(nick, GatewayNick)) {
      entry = nick + "=+" + GatewayNick + "@localhost";
    } else if (Events != nullptr && HasBuddySuffix(nick)) {
      const std::string name = BuddyName(nick);
      if (const auto buddy = Events->OnlineBuddy(name)) {
        entry = nick + (buddy->Away ? "=-" : "=+") + name + "@" + PseudoHost;
      }
    }
    if (entry.empty()) continue;
    if (reply.size() > 1) reply += " ";
    reply += entry;
  }
  SendNumeric(RplUserHost, reply);
}

void TIrcSession::HandlePing(const TIrcMessage& message) {
  SendOwnReply(":" + std::string(GatewayNick) + " PONG " + GatewayNick + " :" + message.Rest(0));
}

void TIrcSession::HandleAway(const TIrcMessage& message) {
  const std::string text = message.Rest(0);
  const bool back = text.empty();
  SendNumeric(back ? RplUnaway : RplNowAway, back ? BackText : AwayText);
  if (Events != nullptr) Events->OnAway(text);
}

void TIrcSession::HandleQuit(const TIrcMessage&) {
  // The TOC side is not touched; the client's lines go to playback from now on.
  CloseClient();
}

}  // namespace irc
