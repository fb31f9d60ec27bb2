#pragma once
// What a test with a real IRC client needs around it: a temporary directory,
// child processes, the scripted TOC server and pelmo-messenger as programs, and
// waits on wall-clock time (the clients are other processes).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace clienttest {

using namespace std::chrono_literals;

// A program found on PATH, or "" when it is not installed.
std::string FindProgram(const std::string& name);

// A child process with its standard output read through a pipe (kept whole),
// its standard error appended to a file, and optionally a pipe to its input.
// Entries of environment ("NAME=value") take the place of the inherited ones.
class TChildProcess {
 public:
  TChildProcess(const std::vector<std::string>& argv, const std::string& errorFile, bool withInput = false,
                const std::vector<std::string>& environment = {});
  ~TChildProcess();  // SIGTERM, then SIGKILL after a moment; always reaped
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return FPid > 0; }
  // Reads what the child has written so far, without waiting.
  const std::string& Output();
  void WriteInput(const std::string& text);
  bool Running();
  // SIGTERM, and SIGKILL when it has not ended within grace.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(3));
  pid_t Pid() const { return FPid; }
  // Once it has ended: its exit code, or 128 + the signal that ended it; -1 before.
  int ExitCode() const { return FExitCode; }

 private:
  void Reaped(int status);

  pid_t FPid = -1;
  int FExitCode = -1;
  int FOut = -1;
  int FIn = -1;
  std::string FOutput;
};

// Checks done() every 50 ms until it holds or timeout passes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);
// The contents of every file under dir whose name, in lower case, contains part.
std::string ReadFilesNamed(const std::string& dir, const std::string& part);
// Whether one line of text holds every one of the parts.
bool LineWith(const std::string& text, const std::vector<std::string>& parts);
// Whether process pid has a TCP socket listening on port. Read from /proc, not
// by connecting: a probe connection would take the gateway's one client place
// until the gateway had seen it close, and the test's own client be refused.
bool Listening(pid_t pid, std::int32_t port);

// The scripted TOC server program with one online buddy (and whatever further
// options serverOptions give it), and pelmo-messenger
// (the built one, or messenger) with a settings file that points the gateway at
// it and listens on a free port, and holds the lines of moreSettings besides.
// The host has no console: its input is /dev/null.
class TGatewayProcesses {
 public:
  explicit TGatewayProcesses(const std::string& dir, const std::string& buddy,
                             const std::string& messenger = PELMO_MESSENGER_PATH,
                             const std::string& moreSettings = "",
                             const std::vector<std::string>& serverOptions = {});
  ~TGatewayProcesses();
  // Both programs run and the gateway's IRC listener accepts connections.
  bool Ready() const { return FReady; }
  std::int32_t IrcPort() const { return FIrcPort; }
  // Everything the scripted TOC server reported ("COMMAND ...", "CONNECTED").
  const std::string& TocOutput() { return FToc->Output(); }
  // One line of the scripted TOC server's script ("send CHAT_IN:..."), its line break added.
  void TocInput(const std::string& line) { FToc->WriteInput(line + "\n"); }
  TChildProcess& Messenger() { return *FMessenger; }
  std::string Diagnostics();

 private:
  std::string FDir;
  std::unique_ptr<TChildProcess> FToc;
  std::unique_ptr<TChildProcess> FMessenger;
  std::int32_t FIrcPort = 0;
  bool FReady = false;
};

}  // namespace clienttest
