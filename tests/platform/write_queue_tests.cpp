// The output queue held against a plain model of itself: a list of writes,
// each with how much of it went out. Random runs of writes, partial sends,
// compactions of the sent front and failures must hand back exactly the
// writes not begun, whole, and the rest of the one under way.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/common/write_queue.h"

namespace {

struct TModelWrite {
  std::string Bytes;
  std::size_t Sent = 0;
};

class TQueueModel {
 public:
  void Add(std::string bytes, std::size_t sent) { FWrites.push_back({std::move(bytes), sent}); }
  void Send(std::size_t count) {
    for (TModelWrite& write : FWrites) {
      const std::size_t take = std::min(count, write.Bytes.size() - write.Sent);
      write.Sent += take;
      count -= take;
    }
  }
  std::string Rest() const {
    std::string rest;
    for (const TModelWrite& write : FWrites) rest += write.Bytes.substr(write.Sent);
    return rest;
  }
  // The writes not begun, back to back.
  std::string Unsent() const {
    std::string unsent;
    for (const TModelWrite& write : FWrites) {
      if (write.Sent == 0) unsent += write.Bytes;
    }
    return unsent;
  }
  // What is left of the one write begun and not finished.
  std::string UnsentRest() const {
    for (const TModelWrite& write : FWrites) {
      if (write.Sent > 0 && write.Sent < write.Bytes.size()) return write.Bytes.substr(write.Sent);
    }
    return {};
  }
  void Forget() { FWrites.clear(); }

 private:
  std::vector<TModelWrite> FWrites;
};

// Each write's bytes name the write, so a cut or a swap shows.
std::string WriteBytes(std::uint32_t number, std::size_t size) {
  std::string bytes;
  const std::string tag = "<" + std::to_string(number) + ">";
  while (bytes.size() < size) bytes += tag;
  bytes.resize(size);
  return bytes;
}

void RunSequence(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&random](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
  platform::TWriteQueue queue;
  TQueueModel model;
  std::uint32_t number = 0;
  int failures = 0;

  auto fail = [&](const char* why) {
    SCOPED_TRACE(why);
    queue.KeepUnsent();
    EXPECT_FALSE(queue.Pending());
    const std::string rest = queue.TakeUnsentRest();
    const std::string unsent = queue.TakeUnsent();
    ASSERT_EQ(rest.size(), model.UnsentRest().size());
    ASSERT_EQ(rest, model.UnsentRest());
    ASSERT_EQ(unsent.size(), model.Unsent().size());
    ASSERT_EQ(unsent, model.Unsent());
    EXPECT_TRUE(queue.TakeUnsent().empty());
    EXPECT_TRUE(queue.TakeUnsentRest().empty());
    model.Forget();
    // The socket is closed and, for a client, connected afresh with the same queue.
    queue.Clear();
    queue.SetLimit(below(3) == 0 ? 64 * 1024 + below(2u << 20) : 0);
    ++failures;
  };

  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
    const std::size_t pick = below(10);
    if (pick < 5) {
      // Mostly lines, now and then a burst large enough to compact the front.
      const std::size_t size = below(8) == 0 ? 1 + below(700 * 1024) : 1 + below(600);
      std::string bytes = WriteBytes(++number, size);
      const bool refused = queue.Limit() > 0 && queue.Queued() + size > queue.Limit();
      ASSERT_EQ(queue.Refuses(size), refused);
      if (refused) {
        fail("a write past the limit");
        if (::testing::Test::HasFatalFailure()) return;
        continue;
      }
      if (queue.Pending()) {
        queue.Append(bytes);
        model.Add(std::move(bytes), 0);
      } else {
        // On an empty queue the socket takes none, some or all of it at once.
        const std::size_t way = below(4);
        const std::size_t sent = way == 0 ? 0 : way == 1 ? size : below(size);
        queue.Begin(bytes, sent);
        model.Add(std::move(bytes), sent);
      }
    } else if (pick < 9) {
      // One flush: the socket takes some of the front, perhaps in several sends.
      for (std::size_t sends = 1 + below(3); sends > 0 && queue.Pending(); --sends) {
        const std::size_t count = below(3) == 0 ? queue.Queued() : 1 + below(queue.Queued());
        queue.Sent(count);
        model.Send(count);
      }
      queue.Settle();
    } else {
      fail("the connection failed");
      if (::testing::Test::HasFatalFailure()) return;
      continue;
    }
    const std::string rest = model.Rest();
    ASSERT_EQ(queue.Pending(), !rest.empty());
    ASSERT_EQ(queue.Queued(), rest.size());
    ASSERT_EQ(queue.Rest(), rest);
    if (!rest.empty()) {
      ASSERT_EQ(std::string(queue.Front(), 1), rest.substr(0, 1));
    }
  }
  fail("the end");
  EXPECT_GT(failures, 1);
}

TEST(WriteQueue, AFailureHandsBackTheWritesNotBegunAndTheRestOfTheOneUnderWay) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    RunSequence(seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The cases a random run may meet rarely, spelled out.
TEST(WriteQueue, TheEdgesOfAWriteUnderWay) {
  const std::string a = WriteBytes(1, 10), b = WriteBytes(2, 10), c = WriteBytes(3, 10);
  struct TCase {
    const char* Name;
    std::size_t BeginSent;  // of a, on the empty queue
    std::size_t SentAfter;  // by a flush once b and c are queued
    std::string Rest;
    std::string Unsent;
  } cases[] = {
      {"a not begun", 0, 0, "", a + b + c},
      {"a begun", 1, 0, a.substr(1), b + c},
      {"a all but its last byte", 9, 0, a.substr(9), b + c},
      {"a sent exactly", 4, 6, "", b + c},
      {"b begun by one byte", 4, 7, b.substr(1), c},
      {"b sent exactly", 0, 20, "", c},
      {"c all but its last byte", 0, 29, c.substr(9), ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    platform::TWriteQueue queue;
    queue.Begin(WriteBytes(9, 5), 5);  // a write that went whole: positions start past it
    queue.Settle();
    queue.Begin(a, test.BeginSent);
    queue.Append(b);
    queue.Append(c);
    queue.Sent(test.SentAfter);
    queue.Settle();
    queue.KeepUnsent();
    EXPECT_EQ(queue.TakeUnsentRest(), test.Rest);
    EXPECT_EQ(queue.TakeUnsent(), test.Unsent);
  }
}

}  // namespace
