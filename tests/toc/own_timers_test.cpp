// The TOC connection's timers are its own: run without the gateway around it,
// a sign-on still completes, automatic replies still pause, a sign-on still
// has its time limit and freed memory still goes back after a burst.

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/socket.h"
#include "tests/support/scripted_toc_server.h"
#include "tests/toc/recording_events.h"
#include "toc/toc_connection.h"

namespace toctest {
namespace {

class OwnTimers : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetTestClock(1000);
    Socket.SetHost("127.0.0.1");
    Socket.SetPort(Server.Port());
    Connection.SetEvents(Events);
  }
  void TearDown() override { platform::ClearTestClock(); }

  support::TScriptedTocServer Server;
  platform::TClientSocket Socket{nullptr};
  toc::TTocConnection Connection{Socket};
  TRecordingEvents Events;
};

TEST_F(OwnTimers, ASignOnCompletesSevenSecondsAfterItsSignOnMessage) {
  Connection.Connect("alice", "secret");
  EXPECT_TRUE(Connection.SignOnWatchRunning());
  ASSERT_TRUE(Server.WaitForConnection());
  const std::uint32_t signOnAt = platform::GetTickCount();
  Server.SendSignOn();
  ASSERT_TRUE(Server.WaitFor([this] { return Connection.InitDonePending(); }));
  EXPECT_FALSE(Connection.SignOnWatchRunning());
  ASSERT_TRUE(Server.WaitForCommand("toc_init_done", 20000));
  EXPECT_GE(platform::GetTickCount() - signOnAt, toc::TTocConnection::InitDoneWait);
  EXPECT_EQ(Events.Log, (TLog{"sign-on completed"}));
  EXPECT_FALSE(Connection.InitDonePending());

  Connection.SetAway("gone");
  Server.SendImIn("bob", false, "hi");
  ASSERT_TRUE(Server.WaitForCommand("toc_send_im bob"));
  EXPECT_TRUE(Connection.AutoReplyHeld());
  EXPECT_TRUE(Server.WaitFor([this] { return !Connection.AutoReplyHeld(); }, 10000));
}

TEST_F(OwnTimers, ASignOnWithoutAnAnswerEndsAtItsTimeLimit) {
  Connection.Connect("alice", "secret");
  ASSERT_TRUE(Server.WaitForConnection());
  ASSERT_TRUE(Server.WaitForDisconnect(toc::SignOnTimeout + 5000));
  EXPECT_FALSE(Connection.SignOnWatchRunning());
}

// A megabyte of frames hands freed memory back a while later, not in the
// middle of the burst; what was read before counts, what the return saw does not.
TEST_F(OwnTimers, AMegabyteOfFramesHandsMemoryBackOnceItsWaitIsOver) {
  Connection.Connect("alice", "secret");
  ASSERT_TRUE(Server.WaitForConnection());
  Server.SendSignOn();
  const std::string noise = "NOISE:" + std::string(60000, 'x');  // a message no handler takes
  int marker = 0;
  const auto sendAndSettle = [&](int frames) {
    for (int i = 0; i < frames; ++i) Server.SendMessage(noise);
    const std::string room = "room" + std::to_string(++marker);
    Server.SendChatJoin(std::to_string(marker), room);
    return Server.WaitFor([&] { return !Events.Log.empty() && Events.Log.back() == "join " + std::to_string(marker) + " " + room; });
  };

  ASSERT_TRUE(sendAndSettle(16));  // under a megabyte
  EXPECT_FALSE(Connection.MemoryReturnPending());
  ASSERT_TRUE(sendAndSettle(2));   // past it
  EXPECT_TRUE(Connection.MemoryReturnPending());
  const std::uint32_t armedAt = platform::GetTickCount();
  constexpr std::uint32_t Wait = toc::TTocConnection::MemoryReturnWait;
  platform::AdvanceTestClock(Wait / 2);
  ASSERT_TRUE(sendAndSettle(20));  // the burst goes on: the wait is not put off
  ASSERT_TRUE(Server.WaitFor([this] { return !Connection.MemoryReturnPending(); }));
  EXPECT_GE(platform::GetTickCount() - armedAt, Wait);
  EXPECT_LT(platform::GetTickCount() - armedAt, Wait + Wait / 2);

  ASSERT_TRUE(sendAndSettle(1));  // counted afresh from the return
  EXPECT_FALSE(Connection.MemoryReturnPending());
}

}  // namespace
}  // namespace toctest
