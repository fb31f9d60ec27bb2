#pragma once
// The time tag that clients which asked for server-time read as a line's own
// time: "@time=" and the time in ISO 8601, UTC, with milliseconds.

#include <chrono>
#include <cstdint>
#include <string>

namespace irc {

// "@time=2026-12-25T21:34:02.123Z", for a time as milliseconds since 1970 (UTC).
std::string ServerTimeTag(std::int64_t unixMilliseconds);
// The system's time now, as milliseconds since 1970 (UTC), and as a tag.
std::int64_t UnixMillisecondsNow();
std::string ServerTimeTagNow();

}  // namespace irc
