// Feeds any bytes, cut at LF as the client connection cuts them, to the IRC
// command handling.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_gateway.h"
#include "state/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartClockOnce();
  fuzz::TFuzzGateway gateway;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t lf = input.find('\n', start);
    // The unfinished last line too, as if its LF came later.
    if (lf == std::string::npos) lf = input.size();
    gateway.Irc.HandleClientLine(state::ReplaceAll(input.substr(start, lf - start), "\r", ""));
    start = lf + 1;
  }
  return 0;
}
