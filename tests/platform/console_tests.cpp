#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "loop_fixture.h"
#include "platform/console.h"

namespace {

using platform_test::LoopTest;
using Console = LoopTest;

// Standard input replaced by a pipe for the length of a test.
class TPipedInput {
 public:
  TPipedInput() {
    FSaved = dup(0);
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    dup2(ends[0], 0);
    close(ends[0]);
    FWrite = ends[1];
  }
  ~TPipedInput() {
    if (FWrite >= 0) close(FWrite);
    dup2(FSaved, 0);
    close(FSaved);
  }
  void Write(const std::string& bytes) { EXPECT_EQ(write(FWrite, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void End() {
    close(FWrite);
    FWrite = -1;
  }

 private:
  int FSaved = -1;
  int FWrite = -1;
};

TEST_F(Console, LinesOfStandardInputArriveThroughTheLoopAndItsEndOnce) {
  TPipedInput input;
  EXPECT_EQ(platform::StandardInputKind(), platform::TInputKind::Stream);
  std::vector<std::string> lines;
  int ends = 0;
  platform::WatchStandardInput([&](const std::string& line) { lines.push_back(line); }, [&] { ++ends; });
  input.Write("load pel");
  platform::ProcessMessages();
  EXPECT_TRUE(lines.empty());
  input.Write("motoc\r\n\nshow\nno break");
  input.End();
  ASSERT_TRUE(Until([&] { return ends > 0; }));
  Until([] { return false; }, 30);
  EXPECT_EQ(lines, (std::vector<std::string>{"load pelmotoc", "", "show", "no break"}));
  EXPECT_EQ(ends, 1);
}

TEST_F(Console, LinesWaitingWhenANestedReadFindsTheEndStillArriveOneByOne) {
  TPipedInput input;
  std::vector<std::string> lines;
  int ends = 0;
  platform::WatchStandardInput(
      [&](const std::string& line) {
        lines.push_back(line);
        // A command that dispatches meanwhile, as the host's show does.
        if (line == "show") Until([&] { return ends > 0; }, 1000);
      },
      [&] { ++ends; });
  input.Write("show\nclick SaveButton\nquit\nlast");
  input.End();
  ASSERT_TRUE(Until([&] { return ends > 0; }));
  EXPECT_EQ(lines, (std::vector<std::string>{"show", "click SaveButton", "quit", "last"}));
  EXPECT_EQ(ends, 1);
}

TEST_F(Console, NoInputAtAllEndsOnceAndIsKnownAsNone) {
  const int saved = dup(0);
  const struct {
    const char* What;
    bool Closed;
  } cases[] = {{"/dev/null", false}, {"closed", true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.What);
    if (row.Closed) {
      close(0);
    } else {
      const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
      dup2(null, 0);
      close(null);
    }
    EXPECT_EQ(platform::StandardInputKind(), platform::TInputKind::None);
    int lines = 0, ends = 0;
    platform::WatchStandardInput([&](const std::string&) { ++lines; }, [&] { ++ends; });
    Until([] { return false; }, 30);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(ends, 1);
  }
  dup2(saved, 0);
  close(saved);
}

TEST_F(Console, UnwatchedInputIsLeftAlone) {
  TPipedInput input;
  int calls = 0;
  platform::WatchStandardInput([&](const std::string&) { ++calls; }, [&] { ++calls; });
  platform::UnwatchStandardInput();
  input.Write("ignored\n");
  input.End();
  Until([] { return false; }, 30);
  EXPECT_EQ(calls, 0);
}

TEST_F(Console, ASignalMakesRunReturn) {
  platform::QuitOnSignals();
  platform::PostCall([] { raise(SIGTERM); });
  platform::Run();  // would never return without the signal
  EXPECT_TRUE(platform::QuitRequested());
}

}  // namespace
