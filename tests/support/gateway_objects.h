#pragma once
// The objects of the gateway that the harness (or a fuzzer) started: the shell
// and the two sides and the bridge it holds. Only while one is started.

#include "gateway/shell.h"

namespace support {

inline gateway::TGateway& Shell() { return *gateway::Instance; }
inline toc::TTocConnection& Toc() { return *gateway::Instance->Toc; }
inline irc::TIrcSession& Irc() { return *gateway::Instance->Irc; }
inline bridge::TBridge& Bridge() { return *gateway::Instance->Bridge; }
inline state::TBuddyList& Buddies() { return gateway::Instance->Bridge->Buddies; }

}  // namespace support
