#pragma once
// The rate limit that AIM servers apply to the instant messages of one
// connection, as the gateway keeps it: a moving average of the time between
// messages. level := (level x 19 + ms since the last message) / 20, from 6000
// up to at most 6000. Below 4000 the server drops the message (ERROR 903) and
// stays limited until the level is back above 5100; below 3000 it disconnects.

#include <cstdint>

namespace toc {

inline constexpr std::int64_t RateLevelStart = 6000;
inline constexpr std::int64_t RateLevelDrop = 4000;
inline constexpr std::int64_t RateLevelClear = 5100;
inline constexpr std::int64_t RateLevelDisconnect = 3000;
inline constexpr std::int64_t RateLevelWindow = 20;

// The level after one message that comes gapMs after the one before.
std::int64_t NextRateLevel(std::int64_t level, std::int64_t gapMs);

class TImRate {
 public:
  // Kept above the server's levels by this much, for the time the network may
  // take off a gap between two messages.
  static constexpr std::int64_t Margin = 300;

  // The earliest tick at which the next message keeps the level and the
  // minimum spacing; now when it may go at once.
  std::uint32_t EarliestSend(std::uint32_t now) const;
  // A message went out at now; waited: it had been held for the spacing or the
  // level, so it goes on the burst however late the timer that sent it came.
  void Sent(std::uint32_t now, bool waited = false);
  // The server dropped a message: its level is under 4000, so the next one
  // waits until the level is well above 5100.
  void Dropped();

  std::int64_t Level() const { return FLevel; }
  // Messages of the current burst: those that each came within the minimum
  // spacing of the one before.
  std::int32_t BurstCount() const { return FBurst; }

 private:
  // The minimum time after the n-th message of a burst: 1000, 500, then 1000.
  static std::int64_t MinimumSpacing(std::int32_t n);
  std::int64_t Floor() const { return (FLimited ? RateLevelClear : RateLevelDrop) + Margin; }

  std::int64_t FLevel = RateLevelStart;
  std::int32_t FBurst = 0;
  bool FLimited = false;
  bool FAnySent = false;
  std::uint32_t FLastSent = 0;
};

}  // namespace toc
