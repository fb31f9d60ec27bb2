// Whatever the server sends, the gateway neither crashes nor hangs: frames of
// every type and length, split anywhere, with garbage before and between them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "gateway/shell.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

const char* const Prefixes[] = {"UPDATE_BUDDY:", "IM_IN:", "NICK:", "PAUSE", "SIGN_ON:", "CONFIG:", "ERROR:",
                                "CHAT_IN:", "", "ERROR:9", "CONFIG:m 1\ng x\nb "};

std::string RandomBytes(std::mt19937& random, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    // Colons, blanks and line breaks often, so the fields come apart in many ways.
    const std::uint32_t pick = random() % 8;
    bytes.push_back(pick == 0 ? ':' : pick == 1 ? ' ' : pick == 2 ? '\n' : static_cast<char>(random() % 256));
  }
  return bytes;
}

std::string Frame(std::uint8_t type, std::uint16_t sequence, const std::string& data) {
  std::string frame = {'*', static_cast<char>(type), static_cast<char>(sequence >> 8),
                       static_cast<char>(sequence & 0xFF), static_cast<char>((data.size() >> 8) & 0xFF),
                       static_cast<char>(data.size() & 0xFF)};
  return frame + data;
}

// Whole frames with random messages first; then garbage, after which the
// stream never lines up again (nothing in FLAP says where a frame begins).
std::string Noise(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string noise;
  for (int i = 0; i < 300; ++i) {
    const std::string message =
        std::string(Prefixes[random() % std::size(Prefixes)]) + RandomBytes(random, random() % 40);
    std::uint8_t type = random() % 6 == 0 ? static_cast<std::uint8_t>(random() % 256) : 2;
    if (type == 4) type = 3;  // the server's close comes last
    noise += Frame(type, static_cast<std::uint16_t>(random()), message);
  }
  for (int i = 0; i < 20; ++i) noise += RandomBytes(random, random() % 4) + Frame(2, 1, "IM_IN:bob:F:x");
  return noise;
}

TEST(ServerNoise, AnyBytesFromTheServerDoNoHarm) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    TTocSession session;
    ASSERT_TRUE(session.Connect()) << seed;
    session.Server().SplitWrites({1 + seed * 7, 3, 64});
    session.Server().SendRaw(Noise(seed));
    session.Server().SplitWrites({});
    // Long enough for every wait and timer the noise may have started.
    session.Gateway().RunUntil([] { return false; }, 10000);
    ASSERT_TRUE(session.Client().Sync()) << seed;
    EXPECT_EQ(support::Buddies().BuddyTable.size(), static_cast<std::size_t>(support::Buddies().BuddyLast + 1)) << seed;
    EXPECT_LE(support::Toc().FlapUnread().size(), 6u + 65535u) << seed;

    // An unfinished frame may be waiting for its bytes; the close ends it all the same.
    session.Server().CloseConnection();
    session.Gateway().RunUntil([] { return !support::Shell().TocSocket->Active(); }, 1000);
    EXPECT_EQ(support::Buddies().BuddyLast, -1) << seed;
    EXPECT_FALSE(support::Toc().IsSignedOn()) << seed;
  }
}

}  // namespace
}  // namespace toctest
