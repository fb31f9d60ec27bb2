#pragma once
// The handlers of HandleTocMessage's table, one per server message. Each gets
// the whole message, its name included.

#include <string>

namespace toc {

void HandleUpdateBuddy(const std::string& message);
void HandleImIn(const std::string& message);
void HandleNick(const std::string& message);
void HandlePause(const std::string& message);
void HandleSignOn(const std::string& message);
void HandleConfig(const std::string& message);
void HandleError(const std::string& message);

}  // namespace toc
