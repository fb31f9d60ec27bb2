#pragma once
// The IRC side's output: every line for the IRC client goes through
// SendClientLine, written at once or kept for playback.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace irc {

inline constexpr char GatewayNick[] = "PelmoTOC";
inline constexpr char ChannelName[] = "#CONTACT_LIST";
inline constexpr char BuddySuffix[] = "-AIM";
inline constexpr char PseudoHost[] = "aim.toc.gateway";

extern std::string ReceiveBuffer;
extern std::string ClientNick;
extern std::vector<std::string> PlaybackBuffer;

bool ClientConnected();
void CloseClient();  // QUIT: closes the IRC client's connection, if any

// ":" + N + "-AIM!" + N + "@" + PseudoHost: the prefix of every line from buddy N.
std::string BuddyPrefix(const std::string& name);

void SendClientLine(const std::string& text);
void SendNumeric(const std::string& code, const std::string& text);
void GatewayNotice(const std::string& text);
void SetChannelTopic(const std::string& text);
void SendBuddyMessage(const std::string& name, const std::string& text);
void AnnounceBuddyJoin(const std::string& name);
void AnnounceBuddyPart(const std::string& name);
void StorePlayback(const std::string& line);
void ReplayPlayback();

// Handlers of IrcServer's events, wired by the shell.
void IrcClientAccepted(platform::TServerClientSocket& client);
void IrcClientRead(platform::TServerClientSocket& client);
void IrcClientDisconnected(platform::TServerClientSocket& client);
// An error on the client's connection is taken as its disconnect (handled is set).
void IrcClientError(platform::TServerClientSocket& client, int errorCode, bool& handled);

// Back to the state at load (the library's release and tests).
void ReleaseIrcState();

}  // namespace irc
