#include <cstddef>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::Pattern;
using platform_test::TRawPeer;
using platform_test::TTestServer;
using WriteLimit = LoopTest;
using Events = std::vector<std::string>;

// A listener whose connections report their end, with what they left unsent.
struct TRecordingServer : TTestServer {
  TRecordingServer() {
    Server.OnClientError = [this](platform::TServerClientSocket&, int code, bool& handled) {
      Events.push_back("error " + std::to_string(code));
      handled = true;
    };
    Server.OnClientDisconnect = [this](platform::TServerClientSocket& client) {
      Events.push_back("disconnect");
      if (TakeInDisconnect) {
        UnsentRest += client.TakeUnsentRest();
        Unsent += client.TakeUnsent();
      }
    };
  }
  std::vector<std::string> Events;
  std::string Unsent;
  std::string UnsentRest;
  bool TakeInDisconnect = true;
};

// Writes of uneven sizes, cut from one pattern so that none equals another.
struct TWriter {
  // Writes until the socket refuses one (kept as Refused) or maxBytes are written.
  void WriteUntilRefused(platform::TServerClientSocket& client, std::size_t maxBytes) {
    for (std::size_t i = 0; Offset < maxBytes; ++i) {
      const std::size_t size = 1 + (i * 7919) % 1500;
      std::string bytes = Source.substr(Offset, size);
      if (client.SendText(bytes) == 0) {
        Refused = bytes;
        return;
      }
      Offset += bytes.size();
      Writes.push_back(std::move(bytes));
    }
  }

  // Checks that every accepted write reached the peer or came back whole:
  // the peer has a prefix of the stream that ends inside or at the end of the
  // last write it saw, and the unsent bytes are exactly the writes after it.
  // A peer that was reset lost what the system held: then only unsent is checked.
  void ExpectNothingLost(const std::string& received, const std::string& unsent, bool peerReadAll = true) const {
    const std::string all = Source.substr(0, Offset);
    ASSERT_LE(received.size() + unsent.size(), all.size());
    EXPECT_EQ(all.compare(0, received.size(), received), 0) << "the peer got bytes out of order";
    EXPECT_EQ(all.compare(all.size() - unsent.size(), unsent.size(), unsent), 0) << "unsent is not the stream's end";
    std::size_t start = all.size();
    std::size_t first = Writes.size();
    while (first > 0 && all.size() - start < unsent.size()) start -= Writes[--first].size();
    ASSERT_EQ(all.size() - start, unsent.size()) << "unsent does not begin at a write";
    // Only the write under way at the failure may be missing its tail.
    const std::size_t previousStart = first > 0 ? start - Writes[first - 1].size() : 0;
    EXPECT_LE(received.size(), start);
    if (peerReadAll && first > 0) {
      EXPECT_GT(received.size(), previousStart) << "a whole write is neither sent nor handed back";
    }
  }

  std::string Source = Pattern(16u << 20);
  std::size_t Offset = 0;
  std::vector<std::string> Writes;
  std::string Refused;
};

TEST_F(WriteLimit, AWritePastTheLimitEndsTheConnectionAndTheWritesNotBegunComeBackWhole) {
  constexpr std::size_t Limit = 64 * 1024;
  TRecordingServer server;
  TRawPeer peer(server.Port(), nullptr, 4096);  // never reads until the end
  ASSERT_TRUE(peer.Connected);
  ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
  auto& client = server.Last();
  client.SetWriteLimit(Limit);
  EXPECT_EQ(client.WriteLimit(), Limit);

  TWriter writer;
  writer.WriteUntilRefused(client, writer.Source.size());
  ASSERT_FALSE(writer.Refused.empty()) << "the limit never refused a write";
  EXPECT_EQ(client.SendText("after"), 0);
  // Reported through the loop, not inside the write.
  EXPECT_TRUE(server.Events.empty());
  ASSERT_TRUE(Until([&] { return server.Events.size() == 2; }));
  EXPECT_EQ(server.Events, (Events{"error 10055", "disconnect"}));
  EXPECT_TRUE(Errors.empty());
  EXPECT_FALSE(client.Connected());

  EXPECT_FALSE(server.Unsent.empty());
  EXPECT_LE(server.Unsent.size(), Limit);
  EXPECT_TRUE(client.TakeUnsent().empty()) << "taking them clears them";
  const std::string received = peer.ReadToEnd();
  writer.ExpectNothingLost(received, server.Unsent);
  // The tail of the write under way comes back apart: with it, not a byte is missing.
  EXPECT_EQ(received + server.UnsentRest + server.Unsent, writer.Source.substr(0, writer.Offset));
}

TEST_F(WriteLimit, ASingleWriteIsMeasuredWholeAgainstTheLimitEvenOnAnEmptyQueue) {
  constexpr std::size_t Limit = 1000;
  const struct {
    std::size_t Size;
    bool Accepted;
  } cases[] = {{Limit, true}, {Limit + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    TRecordingServer server;
    TRawPeer peer(server.Port());
    ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
    server.Last().SetWriteLimit(Limit);
    const std::string bytes = Pattern(c.Size);
    EXPECT_EQ(server.Last().SendText(bytes), c.Accepted ? static_cast<std::int32_t>(c.Size) : 0);
    Until([] { return false; }, 50);
    if (c.Accepted) {
      EXPECT_TRUE(server.Events.empty());
      server.Last().Close();
      EXPECT_EQ(peer.ReadToEnd(), bytes);
    } else {
      EXPECT_EQ(server.Events, (Events{"error 10055", "disconnect"}));
      EXPECT_EQ(peer.ReadToEnd(), "");
    }
    EXPECT_EQ(server.Unsent, "") << "nothing was queued";
  }
}

TEST_F(WriteLimit, WritesUnderTheLimitAllArriveAndACloseStillSendsTheQueue) {
  TRecordingServer server;
  platform::TClientSocket peer(nullptr);
  platform_test::TClientLog log(peer);
  peer.SetHost("127.0.0.1");
  peer.SetPort(server.Port());
  peer.Open();
  ASSERT_TRUE(Until([&] { return peer.Connected() && server.Accepted.size() == 1; }));
  auto& client = server.Last();
  client.SetWriteLimit(16u << 20);
  TWriter writer;
  // Far more than the system buffers hold, written with the loop not running.
  writer.WriteUntilRefused(client, 8u << 20);
  EXPECT_TRUE(writer.Refused.empty());
  client.Close();
  EXPECT_EQ(server.Events, (Events{"disconnect"}));
  EXPECT_EQ(server.Unsent, "");
  ASSERT_TRUE(Until([&] { return !peer.Active(); }, 20000));
  EXPECT_EQ(log.Data.size(), writer.Offset);
  EXPECT_TRUE(log.Data == writer.Source.substr(0, writer.Offset));
}

TEST_F(WriteLimit, APeerResetWithWritesQueuedHandsThemBackInTheErrorHandler) {
  TRecordingServer server;
  server.TakeInDisconnect = false;
  std::string unsent;
  server.Server.OnClientError = [&](platform::TServerClientSocket& client, int code, bool& handled) {
    server.Events.push_back("error " + std::to_string(code));
    unsent = client.TakeUnsent();
    handled = true;
  };
  auto peer = std::make_unique<TRawPeer>(server.Port(), nullptr, 4096);
  ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
  TWriter writer;
  writer.WriteUntilRefused(server.Last(), 8u << 20);  // no limit: all accepted, most of it queued
  peer->Reset();
  ASSERT_TRUE(Until([&] { return server.Events.size() == 2; }));
  EXPECT_EQ(server.Events, (Events{"error 10054", "disconnect"}));
  EXPECT_FALSE(unsent.empty());
  writer.ExpectNothingLost("", unsent, false);
}

}  // namespace
