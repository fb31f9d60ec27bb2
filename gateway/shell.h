#pragma once
// The gateway shell: the single objects that start-up creates and every part of
// the gateway reaches directly, the start-up and release, and the wait.

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/socket.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace gateway {

extern platform::TForm* SettingsForm;
extern platform::TTimer* InitDoneTimer;   // 7000 ms after SIGN_ON: completes the sign-on
extern platform::TTimer* AutoReplyTimer;  // 5000 ms: blocks further automatic replies
extern platform::TTimer* LoadTimer;       // 1 ms after start-up: LoadSettings
extern platform::TClientSocket* TocSocket;
extern platform::TServerSocket* IrcServer;
extern bool StartingUp;
extern platform::TBitmap* PageBitmap;     // the page's picture, resource "BITMAP1"
extern platform::HWND ApplicationHandle;  // the UI toolkit's application window

// Start-up at library load, for the module whose resources it uses; release at unload.
void StartUp(platform::HMODULE module);
void Release();

// Returns after strictly more than ms on the wrapping tick count, dispatching
// the thread's messages meanwhile and sleeping in the loop's poll between checks.
// The wrapping count measures less than 2^32 ms, so callers keep ms below 2^31.
void WaitWithMessages(std::uint32_t ms);

// The one version text (load record, page, IRC 004) and the 004's second text.
std::string VersionText();
std::string IrcServerText();

}  // namespace gateway
