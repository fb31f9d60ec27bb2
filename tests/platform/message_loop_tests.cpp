#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "loop_fixture.h"
#include "platform/component.h"
#include "platform/timer.h"
#if defined(_WIN32)
#include "testing/message_box.h"
#endif

namespace {

using platform_test::LoopTest;
using MessageLoop = LoopTest;

TEST_F(MessageLoop, PostedCallsRunInOrderAndThosePostedMeanwhileWaitForTheNextPass) {
  std::vector<int> order;
  platform::PostCall([&] {
    order.push_back(1);
    platform::PostCall([&] { order.push_back(3); });
  });
  platform::PostCall([&] { order.push_back(2); });
  platform::ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  platform::ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MessageLoop, NestedDispatchRunsTheRemainingCallsInsideTheHandler) {
  std::vector<std::string> trace;
  platform::PostCall([&] {
    trace.push_back("outer begins");
    platform::ProcessMessages();
    trace.push_back("outer ends");
  });
  platform::PostCall([&] { trace.push_back("second"); });
  // Escapes a nested handler: ends that one only, not the handler it runs in.
  platform::PostCall([] { throw std::runtime_error("nested"); });
  platform::PostCall([&] { trace.push_back("third"); });
  platform::ProcessMessages();
  EXPECT_EQ(trace, (std::vector<std::string>{"outer begins", "second", "third", "outer ends"}));
  EXPECT_EQ(Errors, (std::vector<std::string>{"nested"}));
}

// A writer that gathers: each handler writes into pending; the hook "sends" it.
TEST_F(MessageLoop, FlushHookSendsWhatAHandlerWroteBeforeAnotherRunsAndBeforeAWaitOrItsReturn) {
  std::string pending;
  std::vector<std::string> sent;
  std::vector<std::string> seen;  // what had been sent when each step looked
  const int hook = platform::AddFlushHook([&] {
    if (!pending.empty()) sent.push_back(std::exchange(pending, std::string()));
  });
  platform::PostCall([&] {
    pending += "a1";
    platform::ProcessMessages();
    pending += "a2";
    platform::WaitForMessages(0);
    seen.push_back("after wait: " + sent.back());
    pending += "a3";
  });
  platform::PostCall([&] {
    seen.push_back("second sees: " + sent.back());
    pending += "b";
  });
  platform::ProcessMessages();
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b", "a2", "a3"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"second sees: a1", "after wait: a2"}));

  platform::RemoveFlushHook(hook);
  platform::PostCall([&] { pending += "late"; });
  platform::ProcessMessages();
  EXPECT_EQ(pending, "late");
  EXPECT_EQ(sent.size(), 4u);
}

TEST_F(MessageLoop, AnEscapingExceptionEndsOnlyItsHandlerAndReachesTheErrorBox) {
  bool after = false;
  platform::PostCall([] { throw std::runtime_error("Port 6667 is taken"); });
  platform::PostCall([] { throw 42; });
  platform::PostCall([&] { after = true; });
  platform::ProcessMessages();
  EXPECT_TRUE(after);
  EXPECT_EQ(Errors, (std::vector<std::string>{"Port 6667 is taken", "Unknown exception"}));
}

#if defined(_WIN32)
TEST(ErrorBox, DefaultSinkIsAMessageBoxWhoseLoopKeepsTimersGoing) {
  const platform::TErrorSink old = platform::SetErrorSink(nullptr);
  std::string shown;
  platform::TTimer reader(nullptr);
  reader.SetInterval(50);
  reader.OnTimer = [&] {
    if (shown.empty()) shown = systemtest::DismissMessageBox("Error");
  };
  // Returns once the timer, ticking inside the box's own loop, has pressed OK.
  platform::ShowErrorBox("Socket error 10048");
  EXPECT_EQ(shown, "Socket error 10048");
  platform::SetErrorSink(old);
}
#else
TEST(ErrorBox, DefaultSinkWritesOneLineToStandardError) {
  const platform::TErrorSink old = platform::SetErrorSink(nullptr);
  testing::internal::CaptureStderr();
  platform::ShowErrorBox("Socket error 10048");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Socket error 10048\n");
  platform::SetErrorSink(old);
}
#endif

TEST_F(MessageLoop, QuitBeforeRunReturnsAtOnceAndQuitInsideRunEndsItAfterTheDispatch) {
  platform::Quit();
  platform::Run();
  EXPECT_TRUE(platform::QuitRequested());
  platform::ClearQuit();

  std::vector<int> order;
  platform::PostCall([&] {
    order.push_back(1);
    platform::Quit();
  });
  platform::PostCall([&] { order.push_back(2); });
  platform::Run();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MessageLoop, RunUntilReportsTheConditionOrGivesUpAtItsTimeout) {
  platform::SetTestClock(1000);
  bool flag = false;
  platform::PostCall([&] { flag = true; });
  EXPECT_TRUE(Until([&] { return flag; }, 100));
  EXPECT_EQ(platform::GetTickCount(), 1000u);

  EXPECT_FALSE(Until([] { return false; }, 250));
  EXPECT_EQ(platform::GetTickCount(), 1250u);
}

TEST_F(MessageLoop, RealWaitSleepsUntilTheTimeoutOrAPendingMessage) {
  const std::uint32_t start = platform::GetTickCount();
  platform::WaitForMessages(30);
  EXPECT_GE(platform::GetTickCount() - start, 30u);

  platform::PostCall([] {});
  const std::uint32_t before = platform::GetTickCount();
  platform::WaitForMessages(5000);
  EXPECT_LT(platform::GetTickCount() - before, 1000u);
}

TEST_F(MessageLoop, VirtualWaitJumpsToTheEarlierOfTimeoutAndNextTimer) {
  platform::SetTestClock(0);
  platform::TTimer timer(nullptr);
  timer.SetInterval(300);
  platform::WaitForMessages(1000);
  EXPECT_EQ(platform::GetTickCount(), 300u);
  timer.SetEnabled(false);
  platform::WaitForMessages(1000);
  EXPECT_EQ(platform::GetTickCount(), 1300u);
  // A zero wait still lets time pass, or a wait loop on the tick count would never end.
  platform::WaitForMessages(0);
  EXPECT_EQ(platform::GetTickCount(), 1301u);
}

}  // namespace
