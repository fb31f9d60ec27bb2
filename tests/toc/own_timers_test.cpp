// The TOC connection's timers are its own: run without the gateway around it,
// a sign-on still completes, automatic replies still pause and a sign-on
// still has its time limit.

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

}  // namespace
}  // namespace toctest
