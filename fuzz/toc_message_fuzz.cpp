// Feeds any bytes to the TOC message handling as the data of one frame, alone
// and behind each message prefix the gateway knows, so that the fuzzer reaches
// every handler's field parsing at once.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_gateway.h"
#include "toc/messages.h"

namespace {

constexpr const char* Prefixes[] = {
    "", "UPDATE_BUDDY:", "IM_IN:", "CONFIG:", "ERROR:", "SIGN_ON:", "NICK:",
    "CHAT_JOIN:", "CHAT_IN:", "CHAT_UPDATE_BUDDY:", "CHAT_INVITE:", "CHAT_LEFT:", "GOTO_URL:",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartClockOnce();
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const char* prefix : Prefixes) {
    fuzz::TFuzzGateway gateway;
    const std::string message = prefix + input;
    gateway.Toc.HandleTocMessage(message, 7, 2, static_cast<std::uint16_t>(message.size()));
  }
  return 0;
}
