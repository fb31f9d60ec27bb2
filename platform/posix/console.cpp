#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "input_lines.h"
#include "loop_internal.h"
#include "platform/message_loop.h"

namespace platform {
namespace {

constexpr int InputFd = 0;
constexpr std::size_t ReadChunk = 4096;

struct TInputWatch : TInputLines {
  int Watch = 0;
};

// One at a time; a generation tells a handler whether its watch still stands.
std::shared_ptr<TInputWatch>& CurrentInput() {
  static auto* current = new std::shared_ptr<TInputWatch>;
  return *current;
}

int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
  errno = saved;
}

void DeliverLines(const std::shared_ptr<TInputWatch>& input) {
  input->Deliver([&] { return CurrentInput() == input; });
}

void EndInput(const std::shared_ptr<TInputWatch>& input) {
  if (CurrentInput() != input) return;
  RemoveWatch(input->Watch);
  CurrentInput().reset();
  input->Finish();
}

void ReadInput(const std::shared_ptr<TInputWatch>& input) {
  char buffer[ReadChunk];
  // poll said readable, so one read does not block, even on a blocking descriptor.
  ssize_t count;
  do {
    count = read(InputFd, buffer, sizeof buffer);
  } while (count < 0 && errno == EINTR);
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (count <= 0) {
    EndInput(input);
    return;
  }
  input->Pending.append(buffer, static_cast<std::size_t>(count));
  DeliverLines(input);
}

bool IsDevNull(const struct stat& info) {
  struct stat null {};
  return stat("/dev/null", &null) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == null.st_rdev;
}

}  // namespace

TInputKind StandardInputKind() {
  struct stat info {};
  if (fstat(InputFd, &info) != 0) return TInputKind::None;
  if (isatty(InputFd)) return TInputKind::Terminal;
  if (IsDevNull(info)) return TInputKind::None;
  return TInputKind::Stream;
}

void WatchStandardInput(std::function<void(const std::string& line)> onLine, std::function<void()> onEnd) {
  UnwatchStandardInput();
  auto input = std::make_shared<TInputWatch>();
  input->OnLine = std::move(onLine);
  input->OnEnd = std::move(onEnd);
  CurrentInput() = input;
  if (fcntl(InputFd, F_GETFD) < 0) {
    // No standard input at all: its end is all there is to report.
    input->Watch = 0;
    PostCall([input] { EndInput(input); });
    return;
  }
  std::weak_ptr<TInputWatch> weak = input;
  input->Watch = AddWatch(InputFd, true, false, [weak](unsigned) {
    if (auto input = weak.lock()) ReadInput(input);
  });
}

void UnwatchStandardInput() {
  auto& current = CurrentInput();
  if (!current) return;
  RemoveWatch(current->Watch);
  current.reset();
}

void QuitOnSignals() {
  if (SignalPipe[0] >= 0) return;
  if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  AddWatch(SignalPipe[0], true, false, [](unsigned) {
    char drain[64];
    while (read(SignalPipe[0], drain, sizeof drain) > 0) {
    }
    Quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// An error box here is a line on standard error: nothing to close.
void QuitFromConsole() { Quit(); }

void WriteStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WriteStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
