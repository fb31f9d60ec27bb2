#include "tests/clients/client_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/free_port.h"

namespace clienttest {

namespace fs = std::filesystem;

namespace {

// A sanitizer build on a busy two-core machine can take its time to start a program.
constexpr auto StartTimeout = 30s;

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

TChildProcess::TChildProcess(const std::vector<std::string>& argv, const std::string& errorFile, bool withInput,
                             const std::vector<std::string>& environment) {
  int out[2] = {-1, -1};
  int in[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (withInput && ::pipe2(in, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  // Everything the child needs is built before the fork.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto named = [&environment](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(environment.begin(), environment.end(),
                       [&name](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!named(*e)) env.emplace_back(*e);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  FPid = ::fork();
  if (FPid == 0) {
    ::dup2(withInput ? in[0] : null, 0);
    ::dup2(out[1], 1);
    if (err >= 0) ::dup2(err, 2);
    ::setpgid(0, 0);  // its own group, so that stopping it stops what it started
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  FOut = out[0];
  ::fcntl(FOut, F_SETFL, ::fcntl(FOut, F_GETFL) | O_NONBLOCK);
  if (withInput) {
    ::close(in[0]);
    FIn = in[1];
  }
  if (err >= 0) ::close(err);
  if (null >= 0) ::close(null);
  if (FPid < 0) Stop();
}

TChildProcess::~TChildProcess() {
  Stop();
  if (FOut >= 0) ::close(FOut);
  if (FIn >= 0) ::close(FIn);
}

const std::string& TChildProcess::Output() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = FOut >= 0 ? ::read(FOut, buffer, sizeof buffer) : -1;
    if (n <= 0) break;
    FOutput.append(buffer, static_cast<std::size_t>(n));
  }
  return FOutput;
}

void TChildProcess::WriteInput(const std::string& text) {
  // A child that has gone must fail the write, not end the test by SIGPIPE
  // before it can report what went wrong.
  static const bool pipeSignalIgnored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  static_cast<void>(pipeSignalIgnored);
  if (FIn >= 0 && ::write(FIn, text.data(), text.size()) < 0) {
    ::close(FIn);
    FIn = -1;
  }
}

bool TChildProcess::Running() {
  if (FPid <= 0) return false;
  int status = 0;
  if (::waitpid(FPid, &status, WNOHANG) == FPid) {
    Reaped(status);
    return false;
  }
  return true;
}

void TChildProcess::Reaped(int status) {
  FPid = -1;
  FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void TChildProcess::Stop(std::chrono::milliseconds grace) {
  if (!Running()) return;
  ::kill(-FPid, SIGTERM);
  ::kill(FPid, SIGTERM);
  if (!WaitUntil([this] { return !Running(); }, grace)) {
    ::kill(-FPid, SIGKILL);
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    Reaped(status);
  }
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string ReadFilesNamed(const std::string& dir, const std::string& part) {
  std::string text;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (it->is_regular_file() && name.find(part) != std::string::npos) text += ReadFile(it->path().string());
  }
  return text;
}

bool LineWith(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) return true;
    start = end + 1;
  }
  return false;
}

bool Listening(pid_t pid, std::int32_t port) {
  // The inodes of the sockets that listen on the port, whoever owns them: a
  // line of /proc/net/tcp reads "N: ADDRESS:PORT REMOTE:PORT STATE ... INODE",
  // in hexadecimal but for the inode, and state 0A is LISTEN.
  std::vector<std::string> sockets;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::stringstream lines(ReadFile(table));
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::stringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) {
        continue;
      }
      const std::size_t colon = local.rfind(':');
      if (state != "0A" || colon == std::string::npos) continue;
      if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) sockets.push_back("socket:[" + inode + "]");
    }
  }
  if (sockets.empty()) return false;
  std::error_code error;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(it->path(), linkError).string();
    if (!linkError && std::find(sockets.begin(), sockets.end(), target) != sockets.end()) return true;
  }
  return false;
}

TGatewayProcesses::TGatewayProcesses(const std::string& dir, const std::string& buddy, const std::string& messenger,
                                     const std::string& moreSettings,
                                     const std::vector<std::string>& serverOptions)
    : FDir(dir) {
  std::vector<std::string> server{PELMO_BIN_DIR "/scripted-toc-server", "--buddy", buddy};
  server.insert(server.end(), serverOptions.begin(), serverOptions.end());
  FToc = std::make_unique<TChildProcess>(server, dir + "/toc.err", true);
  std::int32_t tocPort = 0;
  if (!WaitUntil(
          [&] {
            const std::string& out = FToc->Output();
            const std::size_t at = out.find("PORT ");
            if (at == std::string::npos || out.find('\n', at) == std::string::npos) return false;
            tocPort = std::atoi(out.c_str() + at + 5);
            return true;
          },
          StartTimeout)) {
    return;
  }

  const std::string data = dir + "/data";
  fs::create_directories(data);
  // A free port can be taken by a test running beside this one before the
  // host binds it: the host says so, and gets another.
  constexpr int PortTries = 3;
  for (int tries = 0; tries < PortTries && !FReady; ++tries) {
    FMessenger.reset();
    FIrcPort = support::FreePort();
    WriteFile(data + "/PELMOTOC.INI", "[Settings]\nEdit1=127.0.0.1\nEdit2=" + std::to_string(tocPort) +
                                          "\nEdit3=" + std::to_string(FIrcPort) + "\nCheckbox1=1\nCheckbox2=0\n" +
                                          moreSettings);
    FMessenger = std::make_unique<TChildProcess>(
        std::vector<std::string>{messenger, "--data-dir", data, "--no-notify"}, dir + "/messenger.err");
    bool taken = false;
    FReady = WaitUntil(
                 [&] {
                   taken = FMessenger->Output().find("address already in use") != std::string::npos;
                   return taken || !FMessenger->Running() || Listening(FMessenger->Pid(), FIrcPort);
                 },
                 StartTimeout) &&
             !taken && FMessenger->Running();
    if (!taken) break;
  }
}

TGatewayProcesses::~TGatewayProcesses() {
  if (FToc) FToc->WriteInput("quit\n");
  FMessenger.reset();
  FToc.reset();
}

std::string TGatewayProcesses::Diagnostics() {
  return "--- TOC server:\n" + FToc->Output() + "--- messenger:\n" +
         (FMessenger ? FMessenger->Output() : std::string()) + ReadFile(FDir + "/messenger.err") +
         ReadFile(FDir + "/toc.err");
}

}  // namespace clienttest
