#include "processes.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace bench {

namespace {

bool WaitEnd(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 5) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || done < 0) return true;
    SleepMs(5);
  }
  return false;
}

long StatusField(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    long kb = 0;
    fields >> kb;
    return kb * 1024;
  }
  return -1;
}

// The attached tool's count of calls, once it has had its say.
long ParsePerf(const std::string& text) {
  // CSV: value,unit,event,...
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("raw_syscalls:sys_enter") == std::string::npos) continue;
    try {
      return std::stol(line.substr(0, line.find(',')));
    } catch (...) {
      return -1;
    }
  }
  return -1;
}

long ParseStrace(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) words.push_back(word);
    // "100.00    0.001234    12     345    6 total": calls is the fourth field.
    if (words.size() >= 4 && words.back() == "total") {
      try {
        return std::stol(words[3]);
      } catch (...) {
        return -1;
      }
    }
  }
  return -1;
}

}  // namespace

TChild::TChild(const std::vector<std::string>& argv, const std::string& logPath) {
  FPid = fork();
  if (FPid != 0) return;
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

TChild::TChild(TChild&& other) noexcept : FPid(std::exchange(other.FPid, -1)) {}

TChild& TChild::operator=(TChild&& other) noexcept {
  if (this != &other) {
    Stop();
    FPid = std::exchange(other.FPid, -1);
  }
  return *this;
}

bool TChild::Running() const {
  if (FPid <= 0) return false;
  int status = 0;
  return waitpid(FPid, &status, WNOHANG) == 0;
}

void TChild::Stop() {
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  if (!WaitEnd(FPid, 1000)) {
    kill(FPid, SIGKILL);
    WaitEnd(FPid, 1000);
  }
  FPid = -1;
}

void TChild::Interrupt() {
  if (FPid <= 0) return;
  kill(FPid, SIGINT);
  if (!WaitEnd(FPid, 5000)) Stop();
  FPid = -1;
}

double CpuUs(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
  return static_cast<double>(used.tv_sec) * 1e6 + static_cast<double>(used.tv_nsec) / 1e3;
}

long ResidentBytes(pid_t pid) { return StatusField(pid, "VmRSS"); }
long PeakResidentBytes(pid_t pid) { return StatusField(pid, "VmHWM"); }

TSyscallCounter::TSyscallCounter(pid_t pid, const std::string& workDir)
    : FPid(pid), FOutput(workDir + "/syscalls.txt") {}

void TSyscallCounter::Start() {
  const std::string pid = std::to_string(FPid);
  if (ProgramExists("perf")) {
    FTool = "perf";
    FCounter = TChild({"perf", "stat", "-x,", "-e", "raw_syscalls:sys_enter", "-p", pid, "-o", FOutput},
                      FOutput + ".log");
  } else if (ProgramExists("strace")) {
    FTool = "strace";
    FCounter = TChild({"strace", "-f", "-c", "-p", pid, "-o", FOutput}, FOutput + ".log");
  } else {
    FTool = "none";
    return;
  }
  // Either tool needs a moment to attach; the process sleeps in poll meanwhile.
  SleepMs(500);
}

long TSyscallCounter::Finish() {
  if (FTool == "none") return -1;
  FCounter.Interrupt();
  const std::string text = ReadFile(FOutput);
  return FTool == "perf" ? ParsePerf(text) : ParseStrace(text);
}

bool ProgramExists(const std::string& name) {
  const std::string command = "command -v " + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string MakeTempDirectory() {
  char pattern[] = "/tmp/pelmo-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? made : "/tmp";
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void SleepMs(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace bench
