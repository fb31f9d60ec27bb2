#pragma once
// The contact-list channel, the gateway commands typed into it, and the buddy
// entries with their away and back actions.

#include <cstdint>
#include <string>

namespace irc {

void JoinContactList();
void AppendBuddy(const std::string& name, const std::string& warning, const std::string& signon,
                 const std::string& idle, const std::string& userClass);
void UpdateBuddy(std::int32_t index, const std::string& name, const std::string& warning,
                 const std::string& signon, const std::string& idle, const std::string& userClass);

// The CTCP actions of buddy N in the channel: "is away." and "is back.".
std::string AwayActionLine(const std::string& name);
std::string BackActionLine(const std::string& name);

}  // namespace irc
