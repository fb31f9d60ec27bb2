#pragma once
// A slow name server for one test: every lookup asked while it lives takes
// the given time longer, and with a time bound, each lookup is given that
// long before it counts as failed. Both end with it.

#include <cstdint>

#include "testing/name_lookup.h"

namespace support {

class TSlowResolver {
 public:
  TSlowResolver(std::uint32_t addressMs, std::uint32_t nameMs, std::uint32_t timeLimitMs = 0) {
    systemtest::SetLookupDelay(addressMs, nameMs);
    systemtest::SetLookupTimeLimit(timeLimitMs);
  }
  ~TSlowResolver() {
    systemtest::SetLookupDelay(0, 0);
    systemtest::SetLookupTimeLimit(0);
  }
  TSlowResolver(const TSlowResolver&) = delete;
  TSlowResolver& operator=(const TSlowResolver&) = delete;
};

}  // namespace support
