#include "tests/toc/toc_lines.h"

#include "tests/toc/toc_session.h"

namespace toctest {

std::vector<std::string> WithoutSyncReports(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find("Data:\"TEST_SYNC:") == std::string::npos) kept.push_back(line);
  }
  return kept;
}

std::vector<std::string> MessagesFrom(const std::vector<std::string>& lines, const std::string& name) {
  const std::string prefix = BuddyMessage(name, "");
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    if (line.compare(0, prefix.size(), prefix) == 0) texts.push_back(line.substr(prefix.size()));
  }
  return texts;
}

std::vector<std::string> DeliveredTo(const support::TScriptedTocServer& server, const std::string& name) {
  std::vector<std::string> texts;
  const std::string prefix = "toc_send_im " + name + " ";
  for (const std::string& command : server.DeliveredIms()) {
    if (command.compare(0, prefix.size(), prefix) == 0) {
      texts.push_back(support::TScriptedTocServer::Unquote(command.substr(prefix.size())));
    }
  }
  return texts;
}

}  // namespace toctest
