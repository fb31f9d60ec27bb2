// Name lookups on the one worker thread. The worker sees nothing but the
// hand-over below: never a stream, a handler or the loop. Its replies wake
// the loop through an eventfd, and a timerfd wakes the loop when a lookup's
// time is up; both are real time, whatever the test clock says.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "loop_internal.h"
#include "name_lookup.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "socket_errors.h"
#include "testing/name_lookup.h"

namespace platform {
namespace {

struct TRequest {
  std::uint64_t Id = 0;
  bool Reverse = false;
  std::string Host;
  std::uint32_t Address = 0;
  std::uint32_t DelayMs = 0;  // a test's slow resolver
};

struct TReply {
  std::uint64_t Id = 0;
  TLookupResult Result;
};

// What the loop and the worker share, under the one lock there is.
struct THandOver {
  std::mutex Lock;
  std::condition_variable Asked;
  std::deque<TRequest> Requests;
  std::deque<TReply> Replies;
};

struct TLookups {
  THandOver HandOver;
  // The rest is the loop's alone.
  TLookupTable Table;
  int AnswerFd = -1;    // counts the worker's replies
  int DeadlineFd = -1;  // the next time the table has something to do
  int AnswerWatch = 0;
  int DeadlineWatch = 0;
  bool WorkerStarted = false;
  // A test's slow resolver and time bound (0: the lookup's own).
  std::uint32_t AddressDelayMs = 0;
  std::uint32_t NameDelayMs = 0;
  std::uint32_t LimitMs = 0;
};

// Never destroyed: the worker may be inside the resolver while the process
// exits, and it holds this to the end.
TLookups& Lookups() {
  static TLookups* lookups = [] {
    auto* made = new TLookups;
    made->AnswerFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    made->DeadlineFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return made;
  }();
  return *lookups;
}

// Made with the library, not with the first lookup: a process's descriptors
// are then the same before and after its first connect.
[[maybe_unused]] const bool Made = (Lookups(), true);

TLookupResult AddressOf(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  TLookupResult result;
  if (code != 0 || !found) {
    result.Error = SocketErrorFromLookup(code);
  } else {
    result.Address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  }
  if (found) freeaddrinfo(found);
  return result;
}

TLookupResult NameOf(std::uint32_t address) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = address;
  char host[NI_MAXHOST] = {};
  TLookupResult result;
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host, sizeof host, nullptr, 0,
                  NI_NAMEREQD) == 0)
    result.Name = host;
  return result;
}

// The worker: one request at a time, for the life of the process.
void Work(THandOver* handOver, int answerFd) {
  for (;;) {
    TRequest request;
    {
      std::unique_lock<std::mutex> lock(handOver->Lock);
      handOver->Asked.wait(lock, [&] { return !handOver->Requests.empty(); });
      request = std::move(handOver->Requests.front());
      handOver->Requests.pop_front();
    }
    if (request.DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(request.DelayMs));
    TReply reply{request.Id, request.Reverse ? NameOf(request.Address) : AddressOf(request.Host)};
    {
      std::lock_guard<std::mutex> lock(handOver->Lock);
      handOver->Replies.push_back(std::move(reply));
    }
    const std::uint64_t one = 1;
    while (write(answerFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
}

// The worker's code must stay mapped while it runs: this library is kept
// loaded to the process's end, whichever module loaded it and unloads it.
void KeepLibraryLoaded() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Work), &info) != 0 && info.dli_fname != nullptr)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool StartWorker() {
  TLookups& lookups = Lookups();
  if (lookups.WorkerStarted) return true;
  if (lookups.AnswerFd < 0 || lookups.DeadlineFd < 0) return false;
  KeepLibraryLoaded();
  try {
    std::thread(Work, &lookups.HandOver, lookups.AnswerFd).detach();
  } catch (const std::system_error&) {
    return false;
  }
  lookups.WorkerStarted = true;
  return true;
}

// The watches listen only while a lookup is waited for, so that an idle
// process has nothing of them in its waits.
void Settle() {
  TLookups& lookups = Lookups();
  TLookupTable::TClock::time_point when;
  const bool armed = lookups.Table.NextWake(when);
  itimerspec timer{};
  if (armed) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(when - TLookupTable::TClock::now());
    const long long ns = left.count() > 0 ? left.count() : 1;
    timer.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    timer.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  }
  timerfd_settime(lookups.DeadlineFd, 0, &timer, nullptr);
  SetWatch(lookups.AnswerWatch, !lookups.Table.Empty(), false);
  SetWatch(lookups.DeadlineWatch, armed, false);
}

void TakeReplies() {
  TLookups& lookups = Lookups();
  std::uint64_t count = 0;
  while (read(lookups.AnswerFd, &count, sizeof count) < 0 && errno == EINTR) {
  }
  std::deque<TReply> replies;
  {
    std::lock_guard<std::mutex> lock(lookups.HandOver.Lock);
    replies.swap(lookups.HandOver.Replies);
  }
  for (TReply& reply : replies) lookups.Table.Answer(reply.Id, std::move(reply.Result));
  Settle();
}

void TakeDeadline() {
  TLookups& lookups = Lookups();
  std::uint64_t expirations = 0;
  while (read(lookups.DeadlineFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
  }
  lookups.Table.Run();
  {
    // Those out of time that the worker has not begun are not asked at all.
    std::lock_guard<std::mutex> lock(lookups.HandOver.Lock);
    std::erase_if(lookups.HandOver.Requests,
                  [&lookups](const TRequest& request) { return !lookups.Table.Has(request.Id); });
  }
  Settle();
}

std::uint64_t Ask(TRequest request, TLookupAnswer answer, std::uint32_t limitMs, TLookupResult failed) {
  TLookups& lookups = Lookups();
  const std::uint64_t id =
      lookups.Table.Add(std::move(answer), lookups.LimitMs != 0 ? lookups.LimitMs : limitMs, std::move(failed));
  if (!StartWorker()) {
    // Never inside the call that asked.
    PostCall([id] {
      Lookups().Table.Fail(id);
      Settle();
    });
    return id;
  }
  if (lookups.AnswerWatch == 0) {
    lookups.AnswerWatch = AddWatch(lookups.AnswerFd, false, false, [](unsigned) { TakeReplies(); });
    lookups.DeadlineWatch = AddWatch(lookups.DeadlineFd, false, false, [](unsigned) { TakeDeadline(); });
  }
  request.Id = id;
  request.DelayMs = request.Reverse ? lookups.NameDelayMs : lookups.AddressDelayMs;
  {
    std::lock_guard<std::mutex> lock(lookups.HandOver.Lock);
    lookups.HandOver.Requests.push_back(std::move(request));
  }
  lookups.HandOver.Asked.notify_one();
  Settle();
  return id;
}

}  // namespace

std::uint64_t LookUpAddress(const std::string& host, TLookupAnswer answer) {
  // A dotted address needs no resolver: it is not kept waiting behind a lookup
  // that hangs. Still answered through the loop.
  in_addr dotted{};
  if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
    TLookups& lookups = Lookups();
    const std::uint64_t id = lookups.Table.Add(std::move(answer), AddressLookupLimitMs, TLookupResult{});
    TLookupResult found;
    found.Address = dotted.s_addr;
    PostCall([id, found] { Lookups().Table.Answer(id, found); });
    return id;
  }
  TRequest request;
  request.Host = host;
  TLookupResult failed;
  failed.Error = wsa::HostNotFound;
  return Ask(std::move(request), std::move(answer), AddressLookupLimitMs, failed);
}

std::uint64_t LookUpName(std::uint32_t address, TLookupAnswer answer) {
  TRequest request;
  request.Reverse = true;
  request.Address = address;
  return Ask(std::move(request), std::move(answer), NameLookupLimitMs, TLookupResult{});
}

void CancelLookup(std::uint64_t id) {
  if (id == 0) return;
  TLookups& lookups = Lookups();
  lookups.Table.Cancel(id);
  {
    // Not asked yet: the resolver is spared it.
    std::lock_guard<std::mutex> lock(lookups.HandOver.Lock);
    std::erase_if(lookups.HandOver.Requests, [id](const TRequest& request) { return request.Id == id; });
  }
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
