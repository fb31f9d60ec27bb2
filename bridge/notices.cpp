// The TOC side's news told in the channel as the gateway's notices.

#include <algorithm>
#include <string>

#include "bridge/bridge.h"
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

}  // namespace

void TBridge::OnConnected(const std::string& peerHost) { Irc.GatewayNotice(ClientText(ConnectedText + peerHost)); }

void TBridge::OnSignOn() { Irc.GatewayNotice(SignOnText); }

void TBridge::OnReaddingBuddies(const std::string& names) { Irc.GatewayNotice(ClientText(ReaddingText + names)); }

void TBridge::OnPaused() { Irc.GatewayNotice(PauseText); }

void TBridge::OnAddingServerBuddies(const std::string& names) { Irc.GatewayNotice(ClientText(AddingText + names)); }

void TBridge::OnError(const std::string& message, const std::string& text) {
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

void TBridge::OnSocketError(int errorCode) { Irc.GatewayNotice(WinsockErrorText + std::to_string(errorCode)); }

}  // namespace bridge
