#pragma once
// Picking the lines that matter out of what the IRC client received.

#include <string>
#include <vector>

namespace toctest {

// Lines without the reports that TTocSession::Sync produces.
std::vector<std::string> WithoutSyncReports(const std::vector<std::string>& lines);
// The texts of the private messages from buddy name, in order.
std::vector<std::string> MessagesFrom(const std::vector<std::string>& lines, const std::string& name);

}  // namespace toctest
