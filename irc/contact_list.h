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

}  // namespace irc
