// HandleTocMessage: which server message a data frame carries, and the report
// of those the gateway does not know.

#include <string>
#include <string_view>

#include "irc/irc_output.h"
#include "state/strings.h"
#include "toc/message_handlers.h"
#include "toc/messages.h"

namespace toc {

namespace {

struct TMessageRow {
  std::string_view Text;
  std::size_t Length;
  void (*Handler)(const std::string& message);
};

// Tried in this order, each compared exactly on its own length; the first match decides.
constexpr TMessageRow MessageTable[] = {
    {"UPDATE_BUDDY:", 13, HandleUpdateBuddy},
    {"IM_IN:", 6, HandleImIn},
    {"NICK:", 5, HandleNick},
    {"PAUSE", 5, HandlePause},
    {"SIGN_ON:", 8, HandleSignOn},
    {"CONFIG:", 7, HandleConfig},
    {"ERROR:", 6, HandleError},
};

constexpr char UnknownFrameText[] = "Recieved unknown frame: SEQ: ";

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

void HandleTocMessage(const std::string& data, std::uint16_t sequence, std::uint8_t type,
                      std::uint16_t length) {
  for (const TMessageRow& row : MessageTable) {
    if (state::Copy(data, 1, static_cast<std::int64_t>(row.Length)) == row.Text) {
      row.Handler(data);
      return;
    }
  }
  irc::GatewayNotice(UnknownFrameText + std::to_string(sequence) + " Type: " + std::to_string(type) +
                     " Size: " + std::to_string(length) + " Data:\"" + PrintableText(data) + "\"");
}

}  // namespace toc
