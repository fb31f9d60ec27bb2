#pragma once
// What the backend's parts need of the message loop: sockets whose events
// Windows Sockets posts to the loop's window, timers on the loop's clock, and
// the guard that hands an escaping exception to the error box. Private to the
// backend.

#include <cstdint>
#include <functional>

#include "loop_core.h"
#include "windows_api.h"

namespace platform {

// A socket's event as WSAAsyncSelect reports it: FD_READ, FD_WRITE, FD_CONNECT,
// FD_CLOSE or FD_ACCEPT, and its Windows Sockets error (0 for none).
using TSocketHandler = std::function<void(unsigned event, int error)>;

// Events of the socket reach handler through the loop. Each watch has a
// message number of its own, so a stale message of a closed socket whose
// handle Windows has given again reaches nobody. Watching makes the socket
// non-blocking. 0 when Windows Sockets refused.
int AddSocketWatch(SOCKET socket, long events, TSocketHandler handler);
// Stops the events (the socket stays non-blocking); messages already queued
// for the watch are dropped.
void RemoveSocketWatch(int id);
// Events of the watch again, e.g. after a pause; messages for events that are
// true already are posted again by Windows Sockets.
void SetSocketEvents(int id, long events);

// Every window procedure of the backend runs its work through RunGuarded, as
// no C++ exception may cross Windows' own frames.

// The module's message-only window that socket events, posted calls and the
// loop's timer reach; made on first use.
::HWND LoopWindow();
// Windows Sockets, started once for the module before its first socket.
void StartSockets();
// Runs Quit from any thread (a console control handler's).
void PostQuitFromAnyThread();

}  // namespace platform
