#pragma once
// The programs under test as child processes, and what the driver reads of
// them from outside: CPU time, resident memory, system calls.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

class TChild {
 public:
  TChild() = default;
  // Starts argv[0] with standard input from /dev/null and both outputs into
  // logPath, on the CPU that ServerCpu() names when there is one. The child
  // runs in a session of its own, with the default signal handling and no
  // signal blocked, whatever the driver was started from (a terminal, nohup,
  // a script in the background): no terminal can stop it, no hang-up end it.
  TChild(const std::vector<std::string>& argv, const std::string& logPath);
  ~TChild() { Stop(); }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  TChild(TChild&& other) noexcept;
  TChild& operator=(TChild&& other) noexcept;

  pid_t Pid() const { return FPid; }
  bool Running() const;
  // What became of it, for a failure's message: "running", "stopped by
  // signal N", "ended with status N", "killed by signal N".
  std::string State() const;
  // SIGTERM, then SIGKILL if it has not ended within a second.
  void Stop();
  // SIGINT, then waits for the end (for a tool that reports when interrupted).
  void Interrupt();

 private:
  pid_t FPid = -1;
  mutable int FStatus = -1;  // its wait status once it has been reaped
};

// CPU time (user and system) that the process has used, in microseconds.
double CpuUs(pid_t pid);
// Resident memory now, and at its peak, in bytes.
long ResidentBytes(pid_t pid);
long PeakResidentBytes(pid_t pid);

// Counts the system calls of a running process from Start to Finish, with
// perf when it is installed and with strace otherwise (or with
// PELMO_BENCH_COUNTER=strace).
class TSyscallCounter {
 public:
  TSyscallCounter(pid_t pid, const std::string& workDir);
  void Start();
  long Finish();  // -1 when neither tool could count
  const std::string& Tool() const { return FTool; }
  // After Finish: the calls of each name among poll, recvfrom and sendto.
  const std::vector<std::pair<std::string, long>>& ByName() const { return FByName; }

 private:
  pid_t FPid;
  std::string FOutput;
  std::string FTool;
  TChild FCounter;
  std::vector<std::pair<std::string, long>> FByName;
};

// With PELMO_BENCH_CPUS="driver,server" the programs under test share one CPU
// and the driver keeps to another; otherwise (-1) the scheduler places them.
int ServerCpu();
void PinDriver();

bool ProgramExists(const std::string& name);
std::string MakeTempDirectory();
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
void SleepMs(int ms);

}  // namespace bench
