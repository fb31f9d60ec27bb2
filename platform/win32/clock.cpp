#include "platform/clock.h"

#include <cstdio>

#include "clock_source.h"
#include "windows_api.h"

namespace platform {

// The 64-bit count of the system's own tick, whose low half GetTickCount is.
std::uint64_t RealMs() { return GetTickCount64(); }

std::uint64_t SeedNoise() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint64_t>(counter.QuadPart);
}

std::string LocalTimeText() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(local.wHour),
                static_cast<unsigned>(local.wMinute), static_cast<unsigned>(local.wSecond));
  return text;
}

}  // namespace platform
