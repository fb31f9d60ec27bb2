// Signing on again by itself, as the channel tells it: each wait and each
// attempt as a notice, the topic saying where it stands, and the chat rooms
// of the lost session joined again once the new one is complete.

#include <string>

#include "bridge/bridge.h"

namespace bridge {

namespace {

constexpr char AgainInText[] = "Signing on to AIM again in ";
constexpr char NotConnectedAgainText[] = "Not connected to AIM; signing on again in ";
constexpr char AttemptText[] = "attempt ";
constexpr char AgainNowText[] = "Signing on to AIM again (attempt ";
constexpr char ConnectingText[] = "Connecting to ";
constexpr char OnPortText[] = " on port ";
constexpr char WrongPasswordText[] =
    "Not signing on again by itself: the server refused the name or password. Type CONNECT to sign on.";
constexpr char EndedByServerText[] =
    "Not signing on again by itself: the server ended the session (signed on elsewhere?). Type CONNECT to sign "
    "on.";
constexpr char RejoiningText[] = "Joining the chat rooms again: ";

std::string Duration(std::uint32_t seconds) {
  if (seconds >= 60 && seconds % 60 == 0) {
    const std::uint32_t minutes = seconds / 60;
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  }
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

void TBridge::OnReconnectScheduled(std::uint32_t attempt, std::uint32_t seconds) {
  // The rooms of the session that was lost; a failed attempt had none of its own.
  if (!RoomsAtLoss.empty()) RoomsToRejoin.swap(RoomsAtLoss);
  RoomsAtLoss.clear();
  Irc.GatewayNotice(AgainInText + Duration(seconds) + " (" + AttemptText + std::to_string(attempt) + ").");
  ReconnectTopic = NotConnectedAgainText + Duration(seconds);
  ShowTopic(ReconnectTopic);
}

void TBridge::OnReconnecting(std::uint32_t attempt) {
  Irc.GatewayNotice(AgainNowText + std::to_string(attempt) + ")...");
  ReconnectTopic = ConnectingText + Toc.Host() + OnPortText + std::to_string(Toc.Port()) + "... (" + AttemptText +
                   std::to_string(attempt) + ")";
  ShowTopic(ReconnectTopic);
}

void TBridge::OnReconnectStopped(toc::TReconnectStop why) {
  ReconnectTopic.clear();
  RoomsToRejoin.clear();
  RoomsAtLoss.clear();
  Irc.GatewayNotice(why == toc::TReconnectStop::WrongPassword ? WrongPasswordText : EndedByServerText);
}

void TBridge::RejoinRooms() {
  std::vector<std::string> channels;
  channels.swap(RoomsToRejoin);
  if (channels.empty()) return;
  std::string list;
  for (const std::string& channel : channels) list += (list.empty() ? "" : " ") + channel;
  Irc.GatewayNotice(RejoiningText + list);
  for (const std::string& channel : channels) OnJoinChannel(channel);
}

}  // namespace bridge
