#pragma once
// The names and prefixes of the gateway's IRC lines.

#include <string>

namespace irc {

inline constexpr char GatewayNick[] = "PelmoTOC";
inline constexpr char ChannelName[] = "#CONTACT_LIST";
inline constexpr char BuddySuffix[] = "-AIM";
inline constexpr char PseudoHost[] = "aim.toc.gateway";

// Whether channel is "#CONTACT_LIST", in any spelling of its case.
bool IsContactList(const std::string& channel);

// Whether nick is a buddy's: something, then "-AIM" in any case.
bool HasBuddySuffix(const std::string& nick);
// The buddy a nick stands for: its suffix dropped where it has one.
std::string BuddyName(const std::string& nick);

// ":" + N + "-AIM!" + N + "@" + PseudoHost: the prefix of every line from the buddy of nick N.
std::string BuddyPrefix(const std::string& name);
// The same prefix, appended to out.
void AppendBuddyPrefix(std::string& out, const std::string& name);

}  // namespace irc
