// The server's rate limit on instant messages, kept on the gateway's side so
// that no message is sent that the server would drop.

#include "toc/im_rate.h"

#include <algorithm>

namespace toc {

namespace {

// A gap longer than this brings any level back to the start: the ticks that
// the subtraction below can tell apart stay far under the tick count's wrap.
constexpr std::int64_t LongestGap = 20 * RateLevelStart;

}  // namespace

std::int64_t NextRateLevel(std::int64_t level, std::int64_t gapMs) {
  const std::int64_t gap = std::clamp<std::int64_t>(gapMs, 0, LongestGap);
  return std::min(RateLevelStart, (level * (RateLevelWindow - 1) + gap) / RateLevelWindow);
}

std::int64_t TImRate::MinimumSpacing(std::int32_t n) { return n == 2 ? 500 : 1000; }

std::uint32_t TImRate::EarliestSend(std::uint32_t now) const {
  if (!FAnySent) return now;
  const std::int64_t since = static_cast<std::uint32_t>(now - FLastSent);
  // The gap that keeps the new level at the floor: (level x 19 + gap) / 20 >= floor.
  const std::int64_t forLevel = RateLevelWindow * Floor() - (RateLevelWindow - 1) * FLevel;
  const std::int64_t gap = std::max(forLevel, MinimumSpacing(FBurst));
  if (since >= gap) return now;
  return FLastSent + static_cast<std::uint32_t>(gap);
}

void TImRate::Sent(std::uint32_t now, bool waited) {
  const std::int64_t since = FAnySent ? static_cast<std::uint32_t>(now - FLastSent) : LongestGap;
  // A message that did not have to wait for the spacing starts a new burst.
  if (!FAnySent || (!waited && since > MinimumSpacing(FBurst))) FBurst = 0;
  ++FBurst;
  FLevel = NextRateLevel(FLevel, since);
  if (FLimited && FLevel > RateLevelClear) FLimited = false;
  FLastSent = now;
  FAnySent = true;
}

void TImRate::Dropped() {
  FLimited = true;
  FLevel = std::min(FLevel, RateLevelDrop - 1);
}

}  // namespace toc
