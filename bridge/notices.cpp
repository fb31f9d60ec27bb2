// The TOC side's news told in the channel as the gateway's notices.

#include <algorithm>
#include <string>

#include "bridge/bridge.h"
#include "platform/socket_error_meaning.h"
#include "state/screen_name.h"
#include "toc/messages.h"

namespace bridge {

namespace {

constexpr char ConnectedText[] = "Connected to: ";
constexpr char SignOnText[] = "Successfully logged into AIM via TOC, waiting for server buddy list...";
constexpr char ReaddingText[] = "Readding server buddies: ";
constexpr char PauseText[] = "Got server PAUSE, storing TOC data and waiting for SIGN_ON...";
constexpr char AddingText[] = "Adding server buddies: ";
constexpr char ErrorNoticeText[] = "TOC Error: [";
constexpr std::size_t ErrorNameLength = 6;  // "ERROR:", shown with a blank after it
constexpr char UnknownFrameText[] = "Recieved unknown frame: SEQ: ";
constexpr char StreamBrokenText[] =
    "NOTE: The TOC server's stream was broken (a frame did not begin with \"*\"); closing the connection.";
constexpr char TooLongText[] = "Message too long for TOC (";
constexpr char NameTooLongText[] = "Sign-on name too long for TOC (";
constexpr char NotSentEnd[] = " bytes), not sent.";
constexpr char WinsockErrorText[] = "Winsock Error: ";
constexpr char TimedOutText[] = "Sign-on timed out after ";
constexpr char TimedOutWhileText[] = " seconds while ";
constexpr char TimedOutEnd[] = "; closing the connection.";

const char* StepText(toc::TSignOnStep step) {
  switch (step) {
    case toc::TSignOnStep::Connecting: return "connecting";
    case toc::TSignOnStep::WaitingForFlapSignon: return "waiting for the FLAP sign-on frame";
    case toc::TSignOnStep::WaitingForSignOn: return "waiting for SIGN_ON";
    case toc::TSignOnStep::None: break;
  }
  return "signing on";
}

constexpr char WarnedText[] = "You have been warned ";
constexpr char AnonymousText[] = "anonymously";
constexpr char WarningLevelText[] = "; your warning level is now ";
constexpr char PrivacyText[] = "Applied the server's stored privacy setting: ";
constexpr char ReaddingPrivacyText[] = "Readding privacy setting: ";
constexpr char NotKeptText[] = "Too many names to keep for a server pause; not given again after one: ";
constexpr char ImDroppedText[] = "The server dropped a message: you are exceeding its rate limit.";
constexpr char LastSentText[] = " The last one sent was to ";
constexpr std::size_t DroppedTextShown = 60;
constexpr char QueueFullText[] = " not sent: too many messages are waiting for the server.";
constexpr char SignedOffText[] = " not sent: the connection to AIM has closed.";
constexpr char AwayCutText[] = "Away message too long for TOC, cut to ";

}  // namespace

void TBridge::OnConnected(const std::string& peerHost) {
  RoomsAtLoss.clear();
  Irc.GatewayNotice(ClientText(ConnectedText + peerHost));
}

void TBridge::OnSignOn() { Irc.GatewayNotice(SignOnText); }

void TBridge::OnReaddingBuddies(const std::string& names) { Irc.GatewayNotice(ClientText(ReaddingText + names)); }

void TBridge::OnPaused() { Irc.GatewayNotice(PauseText); }

void TBridge::OnAddingServerBuddies(const std::string& names) { Irc.GatewayNotice(ClientText(AddingText + names)); }

void TBridge::OnError(const std::string& message, const std::string& text) {
  // A warning that did not reach its user gets no level to tell.
  if (message.compare(0, 9, "ERROR:902") == 0 && message.size() > 10) {
    TakeWarnAnswer(state::NormalizeScreenName(message.substr(10)));
  }
  std::string shown = message;
  shown.insert(std::min(ErrorNameLength, shown.size()), " ");
  Irc.GatewayNotice(ClientText(ErrorNoticeText + shown + "] " + text));
}

// PrintableText leaves only ASCII, so the frame's bytes need no conversion.
void TBridge::OnUnknownMessage(std::uint16_t sequence, std::uint8_t type, std::uint16_t length,
                               const std::string& data) {
  Irc.GatewayNotice(UnknownFrameText + std::to_string(sequence) + " Type: " + std::to_string(type) +
                    " Size: " + std::to_string(length) + " Data:\"" + toc::PrintableText(data) + "\"");
}

void TBridge::OnStreamBroken() { Irc.GatewayNotice(StreamBrokenText); }

void TBridge::OnCommandTooLong(std::size_t size) {
  Irc.GatewayNotice(TooLongText + std::to_string(size) + NotSentEnd);
}

void TBridge::OnSignonNameTooLong(std::size_t size) {
  Irc.GatewayNotice(NameTooLongText + std::to_string(size) + NotSentEnd);
}

void TBridge::OnSignOnTimedOut(toc::TSignOnStep step) {
  Irc.GatewayNotice(TimedOutText + std::to_string(toc::SignOnTimeout / 1000) + TimedOutWhileText + StepText(step) +
                    TimedOutEnd);
}

void TBridge::OnWarned(const std::string& level, const std::string& name) {
  Irc.GatewayNotice(ClientText(std::string(WarnedText) + (name.empty() ? AnonymousText : "by " + name) +
                               WarningLevelText + level + "%."));
}

void TBridge::OnPrivacyApplied(const std::string& mode, const std::vector<std::string>& names) {
  Irc.GatewayNotice(ClientText(PrivacyText + mode + (names.empty() ? std::string() : ": " + state::JoinNames(names))));
}

void TBridge::OnReaddingPrivacy(const std::string& mode, const std::vector<std::string>& names) {
  Irc.GatewayNotice(
      ClientText(ReaddingPrivacyText + mode + (names.empty() ? std::string() : ": " + state::JoinNames(names))));
}

void TBridge::OnNotKeptForPause(const std::vector<std::string>& names) {
  Irc.GatewayNotice(ClientText(NotKeptText + state::JoinNames(names)));
}

void TBridge::OnImDropped(const std::string& name, const std::string& text) {
  std::string notice = ImDroppedText;
  if (!name.empty()) {
    // The server names no message: the last one sent is the one it most likely dropped.
    const std::string shown = text.size() > DroppedTextShown ? text.substr(0, DroppedTextShown) + "..." : text;
    notice += LastSentText + name + (text.empty() ? std::string(" (the automatic reply)") : ": \"" + shown + "\"");
  }
  Irc.GatewayNotice(ClientText(notice));
}

void TBridge::OnImsNotSent(const std::vector<std::string>& names, bool queueFull) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  Irc.GatewayNotice(ClientText((names.size() == 1 ? "Message to " : "Messages to ") + list +
                               (queueFull ? QueueFullText : SignedOffText)));
}

void TBridge::OnAwayMessageCut(std::size_t size) {
  Irc.GatewayNotice(AwayCutText + std::to_string(size) + " bytes.");
}

// The number as it always was, and what it means for a user who does not know it by heart.
void TBridge::OnSocketError(int errorCode) {
  const std::string meaning = platform::SocketErrorMeaning(errorCode);
  Irc.GatewayNotice(WinsockErrorText + std::to_string(errorCode) + (meaning.empty() ? "" : " (" + meaning + ")"));
}

}  // namespace bridge
