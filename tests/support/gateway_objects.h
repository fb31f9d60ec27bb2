#pragma once
// The objects of the gateway that the harness (or a fuzzer) started: the shell
// and the two sides and the bridge it holds. Only while one is started.

#include <string>

#include "gateway/shell.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/scripted_toc_server.h"

namespace support {

inline gateway::TGateway& Shell() { return *gateway::Instance; }
inline toc::TTocConnection& Toc() { return *gateway::Instance->Toc; }
inline irc::TIrcSession& Irc() { return *gateway::Instance->Irc; }
inline bridge::TBridge& Bridge() { return *gateway::Instance->Bridge; }
inline state::TBuddyList& Buddies() { return gateway::Instance->Bridge->Buddies; }

// Signs the TOC side on through its own command, without an IRC client: the
// server answers the sign-on with SIGN_ON and nothing more.
inline bool SignOnTo(TScriptedTocServer& server, TGatewayHarness& gateway, const std::string& name) {
  Toc().Connect(name, "secret");
  if (!server.WaitForCommand("toc_signon")) return false;
  server.SendSignOn();
  return gateway.RunUntil([] { return Toc().IsSignedOn(); });
}

}  // namespace support
