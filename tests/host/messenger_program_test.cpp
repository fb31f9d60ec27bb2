// pelmo-messenger as people run it: a process with the real plugin, its
// console on a pipe, and a clean stop on SIGTERM.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/temp_directory.h"
#include "tests/support/free_port.h"
#include "tests/support/irc_test_client.h"
#include "platform/password_hash.h"
#include "state/password_line.h"

namespace {

using hosttest::TTempDirectory;

constexpr int WaitLimitMs = 20000;

// The program with its standard input and output (and error) on pipes.
class TMessengerProcess {
 public:
  explicit TMessengerProcess(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(input[0], 0);
      dup2(output[1], 1);
      dup2(output[1], 2);
      std::vector<char*> argv;
      std::string program = PELMO_MESSENGER_PATH;
      argv.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& argument : copies) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    FInput = input[1];
    FOutput = output[0];
  }
  ~TMessengerProcess() {
    CloseInput();
    if (FOutput >= 0) close(FOutput);
    if (FPid > 0 && !FReaped) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }

  bool Started() const { return FPid > 0; }
  void Send(const std::string& line) {
    const std::string bytes = line + "\n";
    ASSERT_EQ(write(FInput, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseInput() {
    if (FInput >= 0) close(FInput);
    FInput = -1;
  }

  // Reads until the output holds text; false at end of output or after the limit.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
    while (Output.find(text, FSearchFrom) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    FSearchFrom = Output.find(text, FSearchFrom) + text.size();
    return true;
  }

  // The exit code once the program has ended (its output read to the end); -1 when it did not end.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return -1;
      if (!ReadSome(static_cast<int>(left.count()))) break;
    }
    int status = 0;
    if (waitpid(FPid, &status, 0) != FPid) return -1;
    FReaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  void Signal(int signal) { kill(FPid, signal); }

  std::string Output;

 private:
  // False at end of output or when nothing came in time.
  bool ReadSome(int timeoutMs) {
    pollfd fd{FOutput, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(FOutput, buffer, sizeof buffer);
    if (count <= 0) return false;
    Output.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  pid_t FPid = -1;
  int FInput = -1;
  int FOutput = -1;
  bool FReaped = false;
  std::size_t FSearchFrom = 0;
};

TEST(MessengerProgram, RunsShowsThePageOnItsConsoleAndStopsOnSigterm) {
  TTempDirectory data;
  data.Write("PELMOTOC.INI", hosttest::QuietSettings);
  TMessengerProcess messenger({"--plugin", PELMO_MODULE_PATH, "--data-dir", data.Path(), "--no-notify"});
  ASSERT_TRUE(messenger.Started());
  ASSERT_TRUE(messenger.WaitFor("Preference page registered")) << messenger.Output;

  messenger.Send("show 4 5");
  ASSERT_TRUE(messenger.WaitFor("+- Settings -")) << messenger.Output;
  EXPECT_TRUE(messenger.WaitFor("[ ] Enable proxy service")) << messenger.Output;
  EXPECT_TRUE(messenger.WaitFor("Local port: [")) << messenger.Output;
  EXPECT_TRUE(messenger.WaitFor("Edits: LocalPortEdit, TocPortEdit, TocHostEdit.")) << messenger.Output;
  messenger.Send("controls");
  EXPECT_TRUE(messenger.WaitFor("check box ProxyCheckBox [ ] \"Enable proxy service\"")) << messenger.Output;

  messenger.Send("type TocHostEdit toc.example.net");
  EXPECT_TRUE(messenger.WaitFor("TocHostEdit now holds [toc.example.net]")) << messenger.Output;
  messenger.Send("click nosuchcontrol");
  EXPECT_TRUE(messenger.WaitFor("No visible control named nosuchcontrol")) << messenger.Output;
  messenger.Send("action 0");
  EXPECT_TRUE(messenger.WaitFor("Action 0 sent")) << messenger.Output;
  messenger.Send("frobnicate");
  EXPECT_TRUE(messenger.WaitFor("Unknown command: frobnicate")) << messenger.Output;

  // At the end of its input it runs on, until the signal.
  messenger.CloseInput();
  messenger.Signal(SIGTERM);
  EXPECT_EQ(messenger.WaitForExit(), 0) << messenger.Output;
  EXPECT_NE(messenger.Output.find("Stopping."), std::string::npos) << messenger.Output;
}

TEST(MessengerProgram, QuitOnTheConsoleStopsItButTheEndOfItsInputDoesNot) {
  {
    TTempDirectory data;
    data.Write("PELMOTOC.INI", hosttest::QuietSettings);
    TMessengerProcess messenger({"--data-dir", data.Path(), "--no-notify"});
    ASSERT_TRUE(messenger.WaitFor("Preference page registered")) << messenger.Output;
    messenger.Send("quit");
    EXPECT_EQ(messenger.WaitForExit(), 0) << messenger.Output;
    EXPECT_NE(messenger.Output.find("Stopping."), std::string::npos) << messenger.Output;
  }
  TTempDirectory data;
  const std::int32_t port = support::FreePort();
  ASSERT_NE(port, 0);
  data.Write("PELMOTOC.INI", "[Settings]\r\nEdit3=" + std::to_string(port) + "\r\nCheckbox1=1\r\nCheckbox2=0\r\n");
  TMessengerProcess messenger({"--data-dir", data.Path(), "--no-notify"});
  ASSERT_TRUE(messenger.WaitFor("Preference page registered")) << messenger.Output;
  messenger.CloseInput();
  // Its input has ended, and the gateway inside still opens its listener and
  // serves a client. The listener opens a moment after start-up.
  std::unique_ptr<support::TIrcTestClient> client;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
  for (;;) {
    client = std::make_unique<support::TIrcTestClient>();
    if (client->Connect(port, 1000) || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(client->Connected()) << messenger.Output;
  EXPECT_TRUE(client->Register("alice", WaitLimitMs)) << messenger.Output;
  messenger.Signal(SIGTERM);
  EXPECT_EQ(messenger.WaitForExit(), 0) << messenger.Output;
}

TEST(MessengerProgram, ATakenPortIsSaidOnTheConsoleWithWhereToChangeIt) {
  const int squatter = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(squatter, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(squatter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(squatter, 1), 0);
  ASSERT_EQ(getsockname(squatter, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  TTempDirectory data;
  data.Write("PELMOTOC.INI", "[Settings]\r\nEdit3=" + port + "\r\nCheckbox1=1\r\n");
  TMessengerProcess messenger({"--data-dir", data.Path(), "--no-notify"});
  EXPECT_TRUE(messenger.WaitFor("Error: PelmoTOC could not open its IRC listener on port " + port +
                                ": Socket error 10048 (address already in use) on bind."))
      << messenger.Output;
  EXPECT_TRUE(messenger.WaitFor("Edit3 in PELMOTOC.INI")) << messenger.Output;
  messenger.Send("quit");
  EXPECT_EQ(messenger.WaitForExit(), 0) << messenger.Output;
  close(squatter);
}

TEST(MessengerProgram, ExitsWithAnErrorThatNamesWhatFailed) {
  TTempDirectory data;
  struct TCase {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Says;
  };
  const std::string platformLibrary = std::string(PELMO_BIN_DIR) + "/libpelmoplatform.so";
  const TCase cases[] = {
      {{"--plugin", data.Path() + "/none.so", "--data-dir", data.Path()}, 1, "cannot load the plugin"},
      {{"--plugin", platformLibrary, "--data-dir", data.Path()}, 1, "does not export plugin_version"},
      {{"--data-dir"}, 2, "option --data-dir needs a value"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--help"}, 0, "Usage: pelmo-messenger"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    TMessengerProcess messenger(c.Arguments);
    messenger.CloseInput();
    EXPECT_EQ(messenger.WaitForExit(), c.ExitCode);
    EXPECT_NE(messenger.Output.find(c.Says), std::string::npos) << messenger.Output;
  }
}

TEST(MessengerProgram, HashPasswordPrintsTheSettingForThePasswordOnItsInput) {
  TMessengerProcess messenger({"--hash-password"});
  messenger.Send("open sesame");
  messenger.CloseInput();
  EXPECT_EQ(messenger.WaitForExit(), 0);
  const std::string start = "ClientPassword=pbkdf2-sha256$600000$";
  ASSERT_EQ(messenger.Output.compare(0, start.size(), start), 0) << messenger.Output;
  ASSERT_EQ(messenger.Output.back(), '\n');
  const auto line = state::ParsePasswordLine(messenger.Output.substr(15, messenger.Output.size() - 16));
  ASSERT_TRUE(line.has_value()) << messenger.Output;
  std::string key;
  ASSERT_TRUE(platform::DerivePasswordKey("open sesame", line->Salt, line->Iterations, line->Hash.size(), key));
  EXPECT_EQ(key, line->Hash);
  EXPECT_EQ(messenger.Output.find("open sesame"), std::string::npos);

  TMessengerProcess empty({"--hash-password"});
  empty.CloseInput();
  EXPECT_EQ(empty.WaitForExit(), 1);
  EXPECT_NE(empty.Output.find("no password on standard input"), std::string::npos);
}

}  // namespace
