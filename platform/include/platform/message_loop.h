#pragma once
// The one message loop of the process, shared by the host and the plugin
// module. Socket events, timer ticks and posted calls are its messages.

#include <cstdint>
#include <functional>

namespace platform {

using TPostedCall = std::function<void()>;

// A wait without a time limit.
constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

// Queues a call; the loop runs posted calls in the order they were posted.
void PostCall(TPostedCall call);

// A call that the loop makes before and after each handler it runs (posted
// call, socket event, timer tick), before each look at the kernel and at each
// wait: a writer that gathers what one handler writes sends it there. No other
// handler runs, and nothing sleeps, before the gathered bytes are out.
// Returns an id for RemoveFlushHook. Not run inside itself.
int AddFlushHook(TPostedCall flush);
void RemoveFlushHook(int id);

// Dispatches every message that is pending now and returns without waiting:
// first the calls posted before it began, then ready sockets, then due timers
// (lowest, as WM_TIMER is). For Run, RunUntil and the host's own loop: no
// handler calls it, so no handler runs inside another; a handler that has to
// wait arms a timer or posts a call that goes on with its work.
void ProcessMessages();

// Sleeps, without spinning, until a message is pending or timeoutMs have
// passed on the tick count; dispatches nothing. Under the test clock with nothing pending,
// the clock jumps forward instead (to the earlier of the timeout and the next
// timer deadline), so timed waits run instantly and deterministically; see
// SetTestClockGrace for the sockets. INFINITE waits without a time limit.
void WaitForMessages(std::uint32_t timeoutMs);

// Waits and dispatches until Quit() is called. Quit() during Run() ends it
// after the current dispatch; a Quit() before Run() makes Run() return at once.
void Run();
void Quit();
bool QuitRequested();
void ClearQuit();

// Dispatches and waits until done() is true or timeoutMs have passed on the
// tick count; returns done(). For hosts and tests that wait for a condition.
bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);

// For tests: the most handlers of the loop that were on the stack at once
// since the last reset (1 when none ever ran inside another), and the reset.
std::int32_t DeepestHandlerNesting();
void ResetDeepestHandlerNesting();

}  // namespace platform
