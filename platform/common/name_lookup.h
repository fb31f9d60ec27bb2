#pragma once
// Name lookups beside the loop. The system's resolver may take seconds (a dead
// name server, a network waking up), and the loop must go on meanwhile: each
// backend asks it away from the loop's thread and hands the answer to the loop
// as one of its events, never inside the call that asked, and at the latest
// when the lookup's time is up, then as a failure. Private to the platform.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace platform {

struct TLookupResult {
  int Error = 0;              // a Windows Sockets number; 0 when found
  std::uint32_t Address = 0;  // IPv4, in network byte order
  std::string Name;           // empty when none
};
using TLookupAnswer = std::function<void(const TLookupResult& result)>;

// The time each lookup is given. A slow reverse lookup holds back a
// connection's connect event, so it is given less.
constexpr std::uint32_t AddressLookupLimitMs = 10000;
constexpr std::uint32_t NameLookupLimitMs = 5000;

// The address of a host name or dotted address; a failure, or no answer in
// time, gives 11001 (11002 when the name server could not be reached).
std::uint64_t LookUpAddress(const std::string& host, TLookupAnswer answer);
// The name of an address (a name is required); none, or none in time, gives
// the empty name.
std::uint64_t LookUpName(std::uint32_t address, TLookupAnswer answer);
// No answer comes for that lookup any more; its id may be 0 or stale.
void CancelLookup(std::uint64_t id);
// Whether the loop waits for a lookup: a wait under the test clock then
// waits for it in real time instead of jumping.
bool LookupsUnderWay();

// The lookups that the loop waits for, on the loop's side: the answer of each,
// handed out once, and the time each is given.
class TLookupTable {
 public:
  using TClock = std::chrono::steady_clock;

  // failed: the answer when time runs out. holdMs: an answer that comes
  // sooner waits until then (a test's slow resolver, where the system's own
  // cannot be slowed).
  std::uint64_t Add(TLookupAnswer answer, std::uint32_t limitMs, TLookupResult failed, std::uint32_t holdMs = 0);
  // Hands the answer to its lookup; nothing for one cancelled, timed out or
  // already answered.
  void Answer(std::uint64_t id, TLookupResult result);
  // Hands out the lookup's failure now.
  void Fail(std::uint64_t id);
  void Cancel(std::uint64_t id);
  // Hands out the held answers whose time has come and the failures of the
  // lookups whose time is up.
  void Run();
  // When Run next has something to do; false when nothing waits.
  bool NextWake(TClock::time_point& when) const;
  bool Empty() const { return FEntries.empty(); }
  bool Has(std::uint64_t id) const { return FEntries.count(id) != 0; }

 private:
  struct TEntry {
    TLookupAnswer Answer;
    TClock::time_point Deadline;
    TLookupResult Failed;
    TClock::time_point ReadyAt;
    bool Held = false;  // answered, and waiting for ReadyAt
    TLookupResult Result;
  };
  void HandOut(std::uint64_t id, const TLookupResult& result);

  std::map<std::uint64_t, TEntry> FEntries;
  std::uint64_t FNextId = 1;
};

}  // namespace platform
