// Signing on again by itself after the connection was lost without the user
// asking: first after FirstReconnectWait seconds, then twice as long each
// time up to LongestReconnectWait. The password for it is the roasted one
// that CONNECT gave, held in memory only while this is armed.

#include <algorithm>

#include "toc/command_text.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::uint32_t MsPerSecond = 1000;

std::uint32_t ReconnectWait(std::uint32_t attempt) {
  std::uint32_t wait = TTocConnection::FirstReconnectWait;
  for (std::uint32_t i = 1; i < attempt && wait < TTocConnection::LongestReconnectWait; ++i) wait *= 2;
  return std::min(wait, TTocConnection::LongestReconnectWait);
}

}  // namespace

void TTocConnection::Connect(const std::string& user, const std::string& password) {
  // Only the roasted form is kept; the password itself is never shown or stored.
  // The name goes into the sign-on frame and, unquoted, into "toc_signon":
  // a NUL or other control byte would cut or break that command.
  SignonName = NormalizeName(CleanArgumentText(user));
  WipeSecret(RoastedPassword);
  RoastedPassword = RoastPassword(password);
  // What the user typed is what a later sign-on by itself uses, from the first wait on.
  StopReconnecting();
  HeldPassword = RoastedPassword;
  ReconnectArmed = true;
  // Opening an open connection changes nothing; the sign-on follows its connect event.
  if (!SocketOpen()) StartSignOnWatch();
  Socket.Open();
}

void TTocConnection::ScheduleReconnect() {
  if (!ReconnectArmed || ReconnectTimer->Enabled() || SocketOpen()) return;
  ++ReconnectAttempt;
  const std::uint32_t seconds = std::max(ReconnectWait(ReconnectAttempt), ReconnectFloor);
  ReconnectFloor = 0;
  ReconnectTimer->SetInterval(seconds * MsPerSecond);
  ReconnectTimer->SetEnabled(true);
  if (Events != nullptr) Events->OnReconnectScheduled(ReconnectAttempt, seconds);
}

void TTocConnection::ReconnectTimerTick() {
  ReconnectTimer->SetEnabled(false);
  // A CONNECT meanwhile has opened a connection of its own.
  if (!ReconnectArmed || SocketOpen()) return;
  if (Events != nullptr) Events->OnReconnecting(ReconnectAttempt);
  WipeSecret(RoastedPassword);
  RoastedPassword = HeldPassword;
  StartSignOnWatch();
  Socket.Open();
}

void TTocConnection::StopReconnecting() {
  ReconnectArmed = false;
  ReconnectAttempt = 0;
  ReconnectFloor = 0;
  ReconnectTimer->SetEnabled(false);
  WipeSecret(HeldPassword);
}

}  // namespace toc
