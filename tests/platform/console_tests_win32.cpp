// Windows' counterpart of the signal check: Ctrl+Break at the console ends
// Run through the loop, as SIGTERM does on POSIX.

#include "loop_fixture.h"
#include "platform/console.h"
#include "platform/timer.h"
#include "testing/message_box.h"

namespace {

using platform_test::LoopTest;
using Console = LoopTest;

TEST_F(Console, CtrlBreakMakesRunReturn) {
  platform::QuitOnSignals();
  bool gaveUp = false;
  platform::TTimer limit(nullptr);
  limit.SetInterval(5000);
  limit.OnTimer = [&] {
    gaveUp = true;
    platform::Quit();
  };
  if (!systemtest::PressCtrlBreak())
    GTEST_SKIP() << "No console to press Ctrl+Break at: Wine gives a program started without a terminal none";
  platform::Run();
  EXPECT_FALSE(gaveUp);
}

}  // namespace
