// The loop's side of the name lookups: which are waited for, until when, and
// handing each answer out once.
#include <utility>
#include <vector>

#include "loop_core.h"
#include "name_lookup.h"

namespace platform {

std::uint64_t TLookupTable::Add(TLookupAnswer answer, std::uint32_t limitMs, TLookupResult failed,
                                std::uint32_t holdMs) {
  const std::uint64_t id = FNextId++;
  const TClock::time_point now = TClock::now();
  TEntry& entry = FEntries[id];
  entry.Answer = std::move(answer);
  entry.Deadline = now + std::chrono::milliseconds(limitMs);
  entry.Failed = std::move(failed);
  entry.ReadyAt = now + std::chrono::milliseconds(holdMs);
  return id;
}

void TLookupTable::Answer(std::uint64_t id, TLookupResult result) {
  auto it = FEntries.find(id);
  if (it == FEntries.end() || it->second.Held) return;
  if (TClock::now() < it->second.ReadyAt) {
    it->second.Held = true;
    it->second.Result = std::move(result);
    return;
  }
  HandOut(id, result);
}

void TLookupTable::Fail(std::uint64_t id) {
  auto it = FEntries.find(id);
  if (it == FEntries.end()) return;
  const TLookupResult failed = it->second.Failed;
  HandOut(id, failed);
}

void TLookupTable::Cancel(std::uint64_t id) { FEntries.erase(id); }

void TLookupTable::Run() {
  const TClock::time_point now = TClock::now();
  // Gathered first: each answer may add or cancel lookups.
  std::vector<std::uint64_t> due;
  for (const auto& [id, entry] : FEntries)
    if ((entry.Held && entry.ReadyAt <= now) || entry.Deadline <= now) due.push_back(id);
  for (const std::uint64_t id : due) {
    auto it = FEntries.find(id);
    if (it == FEntries.end()) continue;
    // A held answer stands for a resolver that is still at work until ReadyAt.
    const bool ready = it->second.Held && it->second.ReadyAt <= now;
    const TLookupResult result = ready ? it->second.Result : it->second.Failed;
    HandOut(id, result);
  }
}

bool TLookupTable::NextWake(TClock::time_point& when) const {
  bool any = false;
  for (const auto& entry : FEntries) {
    const TEntry& e = entry.second;
    const TClock::time_point next = e.Held && e.ReadyAt < e.Deadline ? e.ReadyAt : e.Deadline;
    if (!any || next < when) when = next;
    any = true;
  }
  return any;
}

void TLookupTable::HandOut(std::uint64_t id, const TLookupResult& result) {
  auto it = FEntries.find(id);
  if (it == FEntries.end()) return;
  TLookupAnswer answer = std::move(it->second.Answer);
  FEntries.erase(it);
  // As the loop runs a handler: an exception ends this answer only.
  RunGuarded([&] {
    if (answer) answer(result);
  });
}

}  // namespace platform
