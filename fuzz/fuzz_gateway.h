#pragma once
// The gateway's two sides and the bridge, made afresh for each input on
// sockets that never open and on the test clock, so that waits cost no time;
// and the state each input starts from.

#include <optional>

#include "bridge/bridge.h"
#include "irc/irc_session.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "platform/timer.h"
#include "toc/toc_connection.h"

namespace fuzz {

class TFuzzGateway {
 public:
  // Signed on, a registered nick, away, and buddies online, away and offline;
  // the IRC side on a listener of its own that never opens, or on the one given.
  TFuzzGateway() : TFuzzGateway(OwnIrcServer) {}
  explicit TFuzzGateway(platform::TServerSocket& ircServer) : Irc(ircServer), Bridge(Toc, Irc) {
    Toc.SetEvents(Bridge);
    Irc.SetEvents(Bridge);
    // As a session gets there: the client's NICK, the server's SIGN_ON and NICK, the user's AWAY.
    Irc.HandleClientLine("NICK alice");
    Toc.HandleTocMessage("SIGN_ON:TOC1.0", 1, 2, 0);
    Toc.HandleTocMessage("NICK:Alice", 2, 2, 0);
    Toc.SetAway("gone");
    // Through the bridge, so each buddy has its nick as well.
    Bridge.AppendBuddy("bob", "0", "1700000000", "5", " O");
    Bridge.AppendBuddy("Carol", "10", "1700000100", "0", " OU");
    Bridge.AppendBuddy("dave", "0", "0", "0", "");
  }
  TFuzzGateway(const TFuzzGateway&) = delete;
  TFuzzGateway& operator=(const TFuzzGateway&) = delete;

  platform::TClientSocket TocSocket{nullptr};
  platform::TServerSocket OwnIrcServer{nullptr};
  toc::TTocConnection Toc{TocSocket};
  irc::TIrcSession Irc;
  bridge::TBridge Bridge;
};

inline void StartClockOnce() {
  static const bool started = [] {
    platform::SetTestClock(1000);
    // Nothing is under way on any socket: a wait jumps virtual time at once.
    platform::SetTestClockGrace(0);
    return true;
  }();
  (void)started;
}

}  // namespace fuzz
