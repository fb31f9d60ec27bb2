#pragma once
// The names and prefixes of the gateway's IRC lines.

#include <string>

namespace irc {

inline constexpr char GatewayNick[] = "PelmoTOC";
inline constexpr char ChannelName[] = "#CONTACT_LIST";
inline constexpr char BuddySuffix[] = "-AIM";
inline constexpr char PseudoHost[] = "aim.toc.gateway";

// ":" + N + "-AIM!" + N + "@" + PseudoHost: the prefix of every line from the buddy of nick N.
std::string BuddyPrefix(const std::string& name);
// The same prefix, appended to out.
void AppendBuddyPrefix(std::string& out, const std::string& name);

}  // namespace irc
