#pragma once
// The one accepted IRC client connection, as the line forms and the playback
// reach it.

#include <memory>

#include "platform/socket.h"

namespace irc {

// The IRC client while its connection is open; empty otherwise.
std::shared_ptr<platform::TServerClientSocket> ConnectedClient();

}  // namespace irc
