#include "platform/message_loop.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loop_internal.h"
#include "name_lookup.h"
#include "platform/clock.h"
#include "platform/error_box.h"
#include "window_internal.h"

namespace platform {
namespace {

constexpr UINT WakeMessage = WM_APP + 1;    // posted calls wait
constexpr UINT MarkerMessage = WM_APP + 2;  // the end of one pass's posted messages
constexpr UINT QuitMessage = WM_APP + 3;
constexpr UINT FirstSocketMessage = WM_APP + 0x100;
constexpr UINT LastSocketMessage = 0xBFFF;
constexpr UINT_PTR WakeTimerId = 1;
// Paint and input messages, and ticks of other modules' timers, taken per pass
// at most, so that a pass always ends.
constexpr int MaxOtherMessages = 256;

struct TSocketWatch {
  int Id = 0;
  SOCKET Socket = INVALID_SOCKET;
  TSocketHandler Handler;
};

struct TCallEntry {
  std::uint64_t Sequence = 0;
  TPostedCall Call;
};

struct TLoop {
  ::HWND Window = nullptr;
  TFlushHooks FlushHooks;
  std::map<UINT, TSocketWatch> Sockets;  // by message number
  std::map<int, UINT> SocketMessages;     // watch id -> message number
  UINT NextSocketMessage = FirstSocketMessage;
  TLoopTimers Timers;
  std::deque<TCallEntry> Posted;
  std::uint64_t NextSequence = 1;
  std::vector<std::uint64_t> PassStarts;  // of the passes on the stack, innermost last
  bool WakePosted = false;
  std::uint32_t NextMarker = 1;
  std::uint32_t LastMarkerSeen = 0;
  int NextId = 1;
  bool QuitFlag = false;
};

// Never destroyed: timers and sockets in other statics may still unregister
// while the process exits.
TLoop& Loop() {
  static TLoop* loop = new TLoop;
  return *loop;
}

// A class of this module's own: the plugin and its host each bring one.
std::string LoopClassName() { return "PelmoLoop" + std::to_string(reinterpret_cast<std::uintptr_t>(OwnModule())); }

// Written once, before any other thread may read it (a console control handler).
::HWND volatile QuitTarget = nullptr;

int NewId() {
  TLoop& loop = Loop();
  if (loop.NextId == INT_MAX) loop.NextId = 1;
  return loop.NextId++;
}

bool MarkerReached(std::uint32_t marker) {
  return static_cast<std::int32_t>(Loop().LastMarkerSeen - marker) >= 0;
}

bool TimerDue() { return Loop().Timers.Due(LoopNow()); }

// Keeps one Windows timer on the loop's window for the next deadline, so that
// any message pump of the thread (the host's, a modal box's) runs our timers.
void UpdateWakeTimer() {
  TLoop& loop = Loop();
  if (loop.Window == nullptr) return;
  std::uint64_t next = 0;
  if (TestClockActive() || !loop.Timers.NextDeadline(next)) {
    KillTimer(loop.Window, WakeTimerId);
    return;
  }
  const std::uint64_t now = LoopNow();
  const std::uint64_t wait = next > now ? next - now : 0;
  SetTimer(loop.Window, WakeTimerId, static_cast<UINT>(std::clamp<std::uint64_t>(wait, USER_TIMER_MINIMUM, 0x7FFFFFFF)),
           nullptr);
}

void RunFlushHooks() { Loop().FlushHooks.Run(); }

// What the handler that is on the stack gathered goes out before another one runs.
void RunHandler(const std::function<void()>& handler) {
  RunFlushHooks();
  RunLoopHandler(handler);
  RunFlushHooks();
}

void EnsureWake() {
  TLoop& loop = Loop();
  if (loop.WakePosted || loop.Posted.empty()) return;
  loop.WakePosted = PostMessageA(LoopWindow(), WakeMessage, 0, 0) != 0;
}

// The calls posted before boundary, in order: a call that posts itself again
// must not keep the pass from ending.
void RunPostedCalls(std::uint64_t boundary) {
  TLoop& loop = Loop();
  while (!loop.Posted.empty() && loop.Posted.front().Sequence < boundary) {
    TPostedCall call = std::move(loop.Posted.front().Call);
    loop.Posted.pop_front();
    RunHandler(call);
  }
  EnsureWake();
}

void DispatchDueTimers() {
  Loop().Timers.DispatchDue(RunHandler);
  UpdateWakeTimer();
}

void DispatchSocketMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Loop().Sockets.find(message);
  if (it == Loop().Sockets.end() || it->second.Socket != static_cast<SOCKET>(wParam)) return;
  const TSocketHandler handler = it->second.Handler;  // the handler may remove its own watch
  const unsigned event = WSAGETSELECTEVENT(lParam);
  const int error = WSAGETSELECTERROR(lParam);
  RunHandler([&] { handler(event, error); });
}

LRESULT CALLBACK LoopWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TLoop& loop = Loop();
  if (message == WakeMessage) {
    loop.WakePosted = false;
    // Inside a pass, only what was posted before the innermost pass began.
    RunPostedCalls(loop.PassStarts.empty() ? loop.NextSequence : loop.PassStarts.back());
    return 0;
  }
  if (message == MarkerMessage) {
    const auto marker = static_cast<std::uint32_t>(wParam);
    if (static_cast<std::int32_t>(marker - loop.LastMarkerSeen) > 0) loop.LastMarkerSeen = marker;
    return 0;
  }
  if (message == QuitMessage) {
    // A modal loop of the thread (an error box) ends on WM_QUIT and posts it
    // again, so the stop does not wait for someone to press the box's OK.
    Quit();
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_TIMER && wParam == WakeTimerId) {
    DispatchDueTimers();
    return 0;
  }
  if (message >= FirstSocketMessage && message <= LastSocketMessage) {
    DispatchSocketMessage(message, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// At the module's end (a plugin unloaded): no window, timer or socket event
// may reach its code once it is gone.
struct TLoopEnd {
  ~TLoopEnd() {
    ReleaseControlWindows();
    TLoop& loop = Loop();
    if (loop.Window == nullptr) return;
    for (const auto& entry : loop.Sockets) WSAAsyncSelect(entry.second.Socket, loop.Window, 0, 0);
    QuitTarget = nullptr;
    DestroyWindow(loop.Window);
    loop.Window = nullptr;
    UnregisterClassA(LoopClassName().c_str(), OwnModule());
  }
} LoopEnd;

bool QueueHasMessages() { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

bool PendingNow() { return !Loop().Posted.empty() || TimerDue() || QueueHasMessages(); }

DWORD ClampWait(std::uint64_t ms) { return ms >= 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(ms); }

// True when a message arrived in time.
bool SleepForMessages(DWORD ms) {
  return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

void WaitReal(std::uint32_t timeoutMs) {
  const bool infinite = timeoutMs == INFINITE;
  const std::uint64_t deadline = LoopNow() + timeoutMs;
  for (;;) {
    if (PendingNow()) return;
    const std::uint64_t now = LoopNow();
    if (!infinite && now >= deadline) return;
    DWORD wait = infinite ? 0xFFFFFFFFu : ClampWait(deadline - now);
    std::uint64_t next = 0;
    if (Loop().Timers.NextDeadline(next)) wait = std::min<DWORD>(wait, ClampWait(next > now ? next - now : 0));
    if (SleepForMessages(wait)) return;
  }
}

void WaitVirtual(std::uint32_t timeoutMs) {
  if (PendingNow()) return;
  // A lookup takes real time: its answer, or the end of its time, wakes this.
  if (LookupsUnderWay()) {
    SleepForMessages(0xFFFFFFFFu);
    return;
  }
  if (!Loop().Sockets.empty() && SleepForMessages(TestClockGraceMs())) return;
  const std::uint64_t now = LoopNow();
  std::uint64_t next = 0;
  const bool timer = Loop().Timers.NextDeadline(next);
  if (timeoutMs == INFINITE && !timer) {
    // Time alone can bring nothing: sleep until a message does.
    SleepForMessages(0xFFFFFFFFu);
    return;
  }
  std::uint64_t jump = timeoutMs == INFINITE ? next - now : timeoutMs;
  if (timer) jump = std::min(jump, next - now);
  AdvanceTestClock(static_cast<std::uint32_t>(std::max<std::uint64_t>(jump, 1)));
}

void DispatchOne(MSG& msg) {
  if (msg.message == WM_QUIT) {
    Quit();
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

// Everything posted to the thread before the pass began, for every window of
// every module: the marker posted now comes after it. A nested pass may take
// the marker; its window procedure notes it for this one.
void DispatchPostedMessages() {
  TLoop& loop = Loop();
  const std::uint32_t marker = loop.NextMarker++;
  const bool posted = PostMessageA(LoopWindow(), MarkerMessage, marker, 0) != 0;
  MSG msg;
  while (!(posted && MarkerReached(marker)) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchOne(msg);
}

// Paint and input, which Windows gives only when nothing is posted, then the
// ticks of Windows timers (lowest, as WM_TIMER is).
void DispatchPaintInputAndTicks() {
  struct TRange {
    UINT First, Last;
  };
  constexpr TRange Ranges[] = {{WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}, {WM_KEYFIRST, WM_KEYLAST},
                               {WM_MOUSEFIRST, WM_MOUSELAST},        {WM_PAINT, WM_PAINT},
                               {WM_TIMER, WM_TIMER}};
  MSG msg;
  for (const TRange& range : Ranges)
    for (int i = 0; i < MaxOtherMessages && PeekMessageA(&msg, nullptr, range.First, range.Last, PM_REMOVE); ++i)
      DispatchOne(msg);
}

}  // namespace

::HWND LoopWindow() {
  TLoop& loop = Loop();
  if (loop.Window != nullptr) return loop.Window;
  const std::string className = LoopClassName();
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = LoopWindowProc;
  windowClass.hInstance = OwnModule();
  windowClass.lpszClassName = className.c_str();
  RegisterClassExA(&windowClass);
  loop.Window = CreateWindowExA(0, className.c_str(), "", 0, 0, 0, 0, 0, MessageOnlyParent, nullptr, OwnModule(),
                                nullptr);
  QuitTarget = loop.Window;
  return loop.Window;
}

void StartSockets() {
  // Not from the library's initialization, where Windows Sockets may not
  // start: the first socket starts it.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

void PostQuitFromAnyThread() {
  if (QuitTarget != nullptr) PostMessageA(QuitTarget, QuitMessage, 0, 0);
}

int AddSocketWatch(SOCKET socket, long events, TSocketHandler handler) {
  TLoop& loop = Loop();
  const ::HWND window = LoopWindow();
  const std::size_t range = LastSocketMessage - FirstSocketMessage + 1;
  if (loop.Sockets.size() >= range) return 0;
  UINT message = loop.NextSocketMessage;
  while (loop.Sockets.count(message) != 0) message = message == LastSocketMessage ? FirstSocketMessage : message + 1;
  loop.NextSocketMessage = message == LastSocketMessage ? FirstSocketMessage : message + 1;
  if (WSAAsyncSelect(socket, window, message, events) == SOCKET_ERROR) return 0;
  const int id = NewId();
  loop.Sockets[message] = TSocketWatch{id, socket, std::move(handler)};
  loop.SocketMessages[id] = message;
  return id;
}

void SetSocketEvents(int id, long events) {
  TLoop& loop = Loop();
  auto it = loop.SocketMessages.find(id);
  if (it == loop.SocketMessages.end()) return;
  const TSocketWatch& watch = loop.Sockets[it->second];
  WSAAsyncSelect(watch.Socket, LoopWindow(), events != 0 ? it->second : 0, events);
}

void RemoveSocketWatch(int id) {
  TLoop& loop = Loop();
  auto it = loop.SocketMessages.find(id);
  if (it == loop.SocketMessages.end()) return;
  auto watch = loop.Sockets.find(it->second);
  if (watch != loop.Sockets.end()) {
    WSAAsyncSelect(watch->second.Socket, LoopWindow(), 0, 0);
    loop.Sockets.erase(watch);
  }
  loop.SocketMessages.erase(it);
}

int AddLoopTimer(TTickHandler tick) {
  const int id = NewId();
  Loop().Timers.Add(id, std::move(tick));
  return id;
}

void ArmLoopTimer(int id, std::uint32_t intervalMs) {
  if (!Loop().Timers.Arm(id, intervalMs, LoopNow())) return;
  LoopWindow();
  UpdateWakeTimer();
}

void RemoveLoopTimer(int id) {
  if (Loop().Timers.Remove(id)) UpdateWakeTimer();
}

void RebaseLoopTimers(std::uint64_t oldNow, std::uint64_t newNow) {
  Loop().Timers.Rebase(oldNow, newNow);
  UpdateWakeTimer();
}

void PostCall(TPostedCall call) {
  if (!call) return;
  TLoop& loop = Loop();
  loop.Posted.push_back(TCallEntry{loop.NextSequence++, std::move(call)});
  EnsureWake();
}

int AddFlushHook(TPostedCall flush) {
  const int id = NewId();
  Loop().FlushHooks.Add(id, std::move(flush));
  return id;
}

void RemoveFlushHook(int id) { Loop().FlushHooks.Remove(id); }

void ProcessMessages() {
  TLoop& loop = Loop();
  LoopWindow();
  // Window messages of other modules run through no handler of this loop.
  RunFlushHooks();
  const std::uint64_t start = loop.NextSequence;
  loop.PassStarts.push_back(start);
  try {
    RunPostedCalls(start);
    DispatchPostedMessages();
    DispatchPaintInputAndTicks();
    DispatchDueTimers();
  } catch (...) {
    loop.PassStarts.pop_back();
    throw;
  }
  loop.PassStarts.pop_back();
}

void WaitForMessages(std::uint32_t timeoutMs) {
  LoopWindow();
  RunFlushHooks();
  if (TestClockActive())
    WaitVirtual(timeoutMs);
  else
    WaitReal(timeoutMs);
}

void Quit() { Loop().QuitFlag = true; }
bool QuitRequested() { return Loop().QuitFlag; }
void ClearQuit() { Loop().QuitFlag = false; }

}  // namespace platform
