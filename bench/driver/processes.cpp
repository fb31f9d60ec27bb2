#include "processes.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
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

constexpr const char* NamedCalls[] = {"poll", "recvfrom", "sendto"};

// perf's CSV lines: count,unit,event,...
long PerfCount(const std::string& text, const std::string& event) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find(',');
    const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos) continue;
    const std::size_t third = line.find(',', second + 1);
    if (line.substr(second + 1, third - second - 1) != event) continue;
    try {
      return std::stol(line.substr(0, first));
    } catch (...) {
      return -1;
    }
  }
  return -1;
}

// strace -c rows: "% time  seconds  usecs/call  calls  [errors]  name"; the
// calls are the fourth field, the name the last.
long StraceCount(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) words.push_back(word);
    if (words.size() >= 5 && words.back() == name) {
      try {
        return std::stol(words[3]);
      } catch (...) {
        return -1;
      }
    }
  }
  return name == "total" ? -1 : 0;
}

struct TCpus {
  int Driver = -1;
  int Server = -1;
};

TCpus ChosenCpus() {
  TCpus cpus;
  const char* chosen = std::getenv("PELMO_BENCH_CPUS");
  if (chosen == nullptr || std::sscanf(chosen, "%d,%d", &cpus.Driver, &cpus.Server) != 2) return TCpus{};
  return cpus;
}

const TCpus& Cpus() {
  static const TCpus cpus = ChosenCpus();
  return cpus;
}

void PinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

}  // namespace

int ServerCpu() { return Cpus().Server; }
void PinDriver() { PinTo(Cpus().Driver); }

TChild::TChild(const std::vector<std::string>& argv, const std::string& logPath) {
  const int cpu = ServerCpu();
  const pid_t driver = getpid();
  FPid = fork();
  if (FPid != 0) return;
  // A driver that is killed takes its gateways and servers with it: left
  // running, they would load the machine under the next run's figures.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != driver) _exit(0);
  PinTo(cpu);
  // Whatever the driver inherited stays behind: ignored or blocked signals
  // (nohup ignores SIGHUP, a script's background job SIGINT and SIGQUIT) and
  // the terminal, whose job control could stop a child that touches it.
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTTIN, SIGTTOU, SIGCHLD})
    std::signal(signal, SIG_DFL);
  const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = open("/dev/null", O_RDONLY);
  if (out < 0 || in < 0) {
    const char* why = out < 0 ? "pelmo-bench: cannot open the child's log\n" : "pelmo-bench: cannot open /dev/null\n";
    if (out >= 0) {
      [[maybe_unused]] const ssize_t told = write(out, why, std::strlen(why));
    }
    _exit(126);
  }
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

TChild::TChild(TChild&& other) noexcept
    : FPid(std::exchange(other.FPid, -1)), FStatus(std::exchange(other.FStatus, -1)) {}

TChild& TChild::operator=(TChild&& other) noexcept {
  if (this != &other) {
    Stop();
    FPid = std::exchange(other.FPid, -1);
    FStatus = std::exchange(other.FStatus, -1);
  }
  return *this;
}

bool TChild::Running() const {
  if (FPid <= 0 || FStatus >= 0) return false;
  int status = 0;
  const pid_t done = waitpid(FPid, &status, WNOHANG);
  if (done == FPid) FStatus = status;
  return done == 0;
}

std::string TChild::State() const {
  if (FPid <= 0) return "not started";
  if (Running()) {
    // The third field of /proc/PID/stat: R, S, D, T (stopped), t (traced), Z.
    const std::string stat = ReadFile("/proc/" + std::to_string(FPid) + "/stat");
    const std::size_t close = stat.rfind(')');
    const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
    if (state == 'T' || state == 't') return "stopped (state " + std::string(1, state) + ")";
    return "running (state " + std::string(1, state) + ")";
  }
  if (FStatus < 0) return "gone, its status unknown";
  if (WIFEXITED(FStatus)) return "ended with status " + std::to_string(WEXITSTATUS(FStatus));
  if (WIFSIGNALED(FStatus)) return "killed by signal " + std::to_string(WTERMSIG(FStatus));
  return "ended";
}

void TChild::Stop() {
  if (FPid <= 0) return;
  if (FStatus >= 0) {
    FPid = -1;
    return;
  }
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
  const char* chosen = std::getenv("PELMO_BENCH_COUNTER");
  const bool strace = chosen != nullptr && std::string(chosen) == "strace";
  if (!strace && ProgramExists("perf")) {
    FTool = "perf";
    std::string events = "raw_syscalls:sys_enter";
    for (const char* name : NamedCalls) events += std::string(",syscalls:sys_enter_") + name;
    FCounter = TChild({"perf", "stat", "-x,", "-e", events, "-p", pid, "-o", FOutput}, FOutput + ".log");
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
  const bool perf = FTool == "perf";
  FByName.clear();
  for (const char* name : NamedCalls)
    FByName.emplace_back(name, perf ? PerfCount(text, std::string("syscalls:sys_enter_") + name)
                                    : StraceCount(text, name));
  return perf ? PerfCount(text, "raw_syscalls:sys_enter") : StraceCount(text, "total");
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
