#pragma once
// The gateway started once in the fuzzer's process, without host, settings,
// listener or TOC connection, on the test clock so that waits cost no time;
// and the state each input starts from.

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "platform/clock.h"
#include "state/gateway_state.h"

namespace fuzz {

inline void StartGatewayOnce() {
  static const bool started = [] {
    static const int moduleAnchor = 0;
    platform::SetTestClock(1000);
    // Nothing is under way on any socket: a wait jumps virtual time at once.
    platform::SetTestClockGrace(0);
    gateway::StartUp(&moduleAnchor);
    // The first tick would read a settings file and open the listener.
    gateway::LoadTimer->SetEnabled(false);
    return true;
  }();
  (void)started;
}

// Signed on, a registered nick, away, and buddies online, away and offline.
inline void ResetGatewayState() {
  state::ReleaseGatewayState();
  irc::ReleaseIrcState();
  gateway::InitDoneTimer->SetEnabled(false);
  gateway::AutoReplyTimer->SetEnabled(false);
  irc::ClientNick = "alice";
  state::SignedOn = true;
  state::ScreenName = "Alice";
  state::SignonName = "alice";
  state::AwayMessage = "\"gone\"";
  state::AppendBuddyEntry("bob", "0", "1700000000", "5", " O", false);
  state::AppendBuddyEntry("Carol", "10", "1700000100", "0", " OU", true);
  state::AppendBuddyEntry("dave", "0", "0", "0", "", false);
}

}  // namespace fuzz
