// Feeds any bytes to the FLAP read loop as the TOC connection would deliver
// them: the first byte picks the size of the reads, the rest is the stream.
// No socket is open, so the loop takes only the bytes handed over.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_gateway.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartClockOnce();
  fuzz::TFuzzGateway gateway;
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] * 4u;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    gateway.Toc.TakeServerBytes(stream.substr(at, chunk));
  }
  return 0;
}
