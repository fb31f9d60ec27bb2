// Name lookups by Windows Sockets' own asynchronous functions: a thread of
// theirs asks the resolver and posts the answer to a window of this module,
// so none of this module's code runs beside the loop, and a module unloaded
// in the middle of a lookup leaves no thread inside itself. Each lookup's
// time is a Windows timer on the same window, in real time.
#include <cstring>
#include <map>
#include <string>

#include "loop_internal.h"
#include "name_lookup.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "socket_errors.h"
#include "testing/name_lookup.h"
#include "windows_api.h"

namespace platform {
namespace {

constexpr UINT AnswerMessage = WM_APP + 1;
constexpr UINT_PTR WakeTimerId = 1;

// Windows writes the answer into the buffer until it posts the message: the
// buffer stays until then, also for a lookup no longer waited for, and for
// good once the window is gone. It is the process's heap, not this module's.
struct TAsked {
  std::uint64_t Id = 0;
  bool Reverse = false;
  char* Buffer = nullptr;
};

struct TLookups {
  ::HWND Window = nullptr;
  bool Ended = false;  // the module is being unloaded
  TLookupTable Table;
  std::map<::HANDLE, TAsked> Asked;
  // A test's slow resolver.
  std::uint32_t AddressDelayMs = 0;
  std::uint32_t NameDelayMs = 0;
  std::uint32_t LimitMs = 0;  // a test's time bound; 0: the lookup's own
};

// Never destroyed: what Windows may still write into outlives the module.
TLookups& Lookups() {
  static TLookups* lookups = new TLookups;
  return *lookups;
}

std::string ClassName() {
  return "PelmoLookups" + std::to_string(reinterpret_cast<std::uintptr_t>(OwnModule()));
}

void Settle() {
  TLookups& lookups = Lookups();
  if (lookups.Window == nullptr) return;
  TLookupTable::TClock::time_point when;
  if (!lookups.Table.NextWake(when)) {
    KillTimer(lookups.Window, WakeTimerId);
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - TLookupTable::TClock::now());
  const long long ms = left.count() < 1 ? 1 : left.count() + 1;
  SetTimer(lookups.Window, WakeTimerId, static_cast<UINT>(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms), nullptr);
}

TLookupResult ResultOf(const TAsked& asked, LPARAM lParam) {
  TLookupResult result;
  const int error = WSAGETASYNCERROR(lParam);
  const hostent* host = reinterpret_cast<const hostent*>(asked.Buffer);
  if (asked.Reverse) {
    if (error == 0 && host->h_name != nullptr) result.Name = host->h_name;
  } else if (error != 0 || host->h_length != 4 || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
    result.Error = SocketErrorFromLookup(error);
  } else {
    std::memcpy(&result.Address, host->h_addr_list[0], sizeof result.Address);
  }
  return result;
}

void Answered(::HANDLE task, LPARAM lParam) {
  TLookups& lookups = Lookups();
  auto it = lookups.Asked.find(task);
  if (it == lookups.Asked.end()) return;
  const TAsked asked = it->second;
  lookups.Asked.erase(it);
  const TLookupResult result = ResultOf(asked, lParam);
  HeapFree(GetProcessHeap(), 0, asked.Buffer);
  // Handed out as the loop runs a posted call: flushed and guarded like any handler.
  const std::uint64_t id = asked.Id;
  PostCall([id, result] {
    Lookups().Table.Answer(id, result);
    Settle();
  });
}

LRESULT CALLBACK LookupWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == AnswerMessage) {
    RunGuarded([&] { Answered(reinterpret_cast<::HANDLE>(wParam), lParam); });
    return 0;
  }
  if (message == WM_TIMER && wParam == WakeTimerId) {
    KillTimer(window, WakeTimerId);
    RunGuarded([] {
      PostCall([] {
        Lookups().Table.Run();
        Settle();
      });
    });
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

::HWND LookupWindow() {
  TLookups& lookups = Lookups();
  if (lookups.Window != nullptr || lookups.Ended) return lookups.Window;
  const std::string className = ClassName();
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = LookupWindowProc;
  windowClass.hInstance = OwnModule();
  windowClass.lpszClassName = className.c_str();
  RegisterClassExA(&windowClass);
  lookups.Window = CreateWindowExA(0, className.c_str(), "", 0, 0, 0, 0, 0, MessageOnlyParent, nullptr,
                                   OwnModule(), nullptr);
  return lookups.Window;
}

// At the module's end: the window goes, and with it every answer still to come.
struct TLookupsEnd {
  ~TLookupsEnd() {
    TLookups& lookups = Lookups();
    lookups.Ended = true;
    if (lookups.Window == nullptr) return;
    KillTimer(lookups.Window, WakeTimerId);
    DestroyWindow(lookups.Window);
    lookups.Window = nullptr;
    UnregisterClassA(ClassName().c_str(), OwnModule());
  }
} LookupsEnd;

std::uint64_t Ask(bool reverse, const std::string& host, std::uint32_t address, TLookupAnswer answer,
                  std::uint32_t limitMs, TLookupResult failed) {
  TLookups& lookups = Lookups();
  StartSockets();
  const std::uint64_t id = lookups.Table.Add(std::move(answer), lookups.LimitMs != 0 ? lookups.LimitMs : limitMs,
                                             std::move(failed), reverse ? lookups.NameDelayMs : lookups.AddressDelayMs);
  const ::HWND window = LookupWindow();
  char* buffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, MAXGETHOSTSTRUCT));
  ::HANDLE task = nullptr;
  if (window != nullptr && buffer != nullptr) {
    task = reverse ? WSAAsyncGetHostByAddr(window, AnswerMessage, reinterpret_cast<const char*>(&address),
                                           sizeof address, AF_INET, buffer, MAXGETHOSTSTRUCT)
                   : WSAAsyncGetHostByName(window, AnswerMessage, host.c_str(), buffer, MAXGETHOSTSTRUCT);
  }
  if (task == nullptr) {
    if (buffer != nullptr) HeapFree(GetProcessHeap(), 0, buffer);
    // Never inside the call that asked.
    PostCall([id] {
      Lookups().Table.Fail(id);
      Settle();
    });
    return id;
  }
  lookups.Asked[task] = TAsked{id, reverse, buffer};
  Settle();
  return id;
}

}  // namespace

std::uint64_t LookUpAddress(const std::string& host, TLookupAnswer answer) {
  TLookupResult failed;
  failed.Error = wsa::HostNotFound;
  return Ask(false, host, 0, std::move(answer), AddressLookupLimitMs, failed);
}

std::uint64_t LookUpName(std::uint32_t address, TLookupAnswer answer) {
  return Ask(true, std::string(), address, std::move(answer), NameLookupLimitMs, TLookupResult{});
}

void CancelLookup(std::uint64_t id) {
  if (id == 0) return;
  Lookups().Table.Cancel(id);
  Settle();
}

bool LookupsUnderWay() { return !Lookups().Table.Empty(); }

}  // namespace platform

namespace systemtest {

void SetLookupDelay(std::uint32_t addressMs, std::uint32_t nameMs) {
  platform::Lookups().AddressDelayMs = addressMs;
  platform::Lookups().NameDelayMs = nameMs;
}

void SetLookupTimeLimit(std::uint32_t ms) { platform::Lookups().LimitMs = ms; }

}  // namespace systemtest
