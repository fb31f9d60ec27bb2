#pragma once
// Picking the lines that matter out of what the IRC client received.

#include <string>
#include <vector>

#include "tests/support/scripted_toc_server.h"

namespace toctest {

// Lines without the reports that TTocSession::Sync produces.
std::vector<std::string> WithoutSyncReports(const std::vector<std::string>& lines);
// The texts of the private messages from buddy name, in order.
std::vector<std::string> MessagesFrom(const std::vector<std::string>& lines, const std::string& name);
// The texts of the IMs that the server delivered to name, unquoted, in order.
std::vector<std::string> DeliveredTo(const support::TScriptedTocServer& server, const std::string& name);

}  // namespace toctest
