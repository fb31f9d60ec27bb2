#pragma once
// The handlers of HandleClientLine's table, one per command. Each gets the
// whole line as the client sent it, CR and LF removed.

#include <cstdint>
#include <string>

namespace irc {

// IRC commands.
void HandleWhois(const std::string& line);
void HandleIson(const std::string& line);
void HandlePing(const std::string& line);
void HandleNick(const std::string& line);
void HandleQuit(const std::string& line);
void HandleAway(const std::string& line);
void HandleCap(const std::string& line);
// A PRIVMSG that is not for the channel; paced with the read event's count.
void HandleBuddyPrivmsg(const std::string& line, std::int32_t& pacingCount);

// The channel and the gateway commands typed into it.
void HandlePart(const std::string& line);
void ShowHelp(const std::string& line);
void HandleConnect(const std::string& line);
void HandleDisconnect(const std::string& line);
void HandleAddBuddy(const std::string& line);
void HandleRemoveBuddy(const std::string& line);
void HandlePermit(const std::string& line);
void HandleDeny(const std::string& line);

// Whether the current client asked for capabilities before its first NICK;
// such a client is welcomed with 001 at registration.
bool ClientNegotiated();
void ForgetNegotiation();

}  // namespace irc
