// HandleTocMessage: which server message a data frame carries, and the report
// of those the gateway does not know.

#include <string>
#include <string_view>

#include "state/strings.h"
#include "toc/messages.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

struct TMessageRow {
  std::string_view Text;
  std::size_t Length;
  TTocConnection::TMessageHandler Handler;
};

// Tried in this order, each compared exactly on its own length; the first match decides.
constexpr TMessageRow MessageTable[] = {
    {"UPDATE_BUDDY:", 13, &TTocConnection::HandleUpdateBuddy},
    {"IM_IN:", 6, &TTocConnection::HandleImIn},
    {"NICK:", 5, &TTocConnection::HandleNick},
    {"PAUSE", 5, &TTocConnection::HandlePause},
    {"SIGN_ON:", 8, &TTocConnection::HandleSignOn},
    {"CONFIG:", 7, &TTocConnection::HandleConfig},
    {"ERROR:", 6, &TTocConnection::HandleError},
    {"CHAT_JOIN:", 10, &TTocConnection::HandleChatJoin},
    {"CHAT_IN:", 8, &TTocConnection::HandleChatIn},
    {"CHAT_UPDATE_BUDDY:", 18, &TTocConnection::HandleChatUpdateBuddy},
    {"CHAT_INVITE:", 12, &TTocConnection::HandleChatInvite},
    {"CHAT_LEFT:", 10, &TTocConnection::HandleChatLeft},
    {"EVILED:", 7, &TTocConnection::HandleEviled},
    {"GOTO_URL:", 9, &TTocConnection::HandleGotoUrl},
};

}  // namespace

std::string PrintableText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto value = static_cast<unsigned char>(c);
    if (value >= 32 && value <= 127) {
      text.push_back(c);
    } else {
      text += "<" + std::to_string(value) + ">";
    }
  }
  return text;
}

void TTocConnection::HandleTocMessage(const std::string& data, std::uint16_t sequence, std::uint8_t type,
                      std::uint16_t length) {
  for (const TMessageRow& row : MessageTable) {
    if (state::Copy(data, 1, static_cast<std::int64_t>(row.Length)) == row.Text) {
      (this->*row.Handler)(data);
      return;
    }
  }
  if (Events != nullptr) Events->OnUnknownMessage(sequence, type, length, data);
}

}  // namespace toc
