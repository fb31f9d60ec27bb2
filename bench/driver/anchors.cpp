#include "anchors.h"

namespace bench {

namespace {

constexpr char IrcServerProgram[] = "ngircd";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string IrcServerConfig(std::int32_t port, const std::string& directory) {
  // Penalties off: the anchor is measured as a relay, not as a flood guard.
  // Its own PINGs wait past the run: the receiving client never writes, and
  // the quiet relay row lasts longer than the default two minutes.
  return "[Global]\n"
         "Name = bench.anchor\n"
         "Info = benchmark anchor\n"
         "Listen = 127.0.0.1\n"
         "Ports = " + std::to_string(port) + "\n"
         "MotdPhrase = anchor\n"
         "PidFile = " + directory + "/ngircd.pid\n"
         "[Limits]\n"
         "MaxPenaltyTime = 0\n"
         "MaxConnectionsIP = 0\n"
         "PingTimeout = 3600\n"
         "PongTimeout = 600\n"
         "[Options]\n"
         "DNS = no\n"
         "Ident = no\n"
         "PAM = no\n";
}

}  // namespace

TFloor::TFloor(const std::string& binDir, const std::string& workDir, int copy) {
  std::int32_t farPort = 0;
  FListener = ListenLoopback(farPort);
  const std::int32_t nearPort = FreeLoopbackPort();
  FProcess = TChild({binDir + "/loopback-floor", std::to_string(nearPort), std::to_string(farPort)},
                    workDir + "/floor" + std::to_string(copy) + ".log");
  FNear = ConnectLoopback(nearPort, 10000);
  FNearReceiver.Reset(FNear);
  FFar.Reset(AcceptWithin(FListener, 10000));
}

TFloor::~TFloor() {
  int far = FFar.Fd();
  CloseFd(far);
  CloseFd(FNear);
  CloseFd(FListener);
  FProcess.Stop();
}

TIrcServerAnchor::TIrcServerAnchor(const std::string& workDir, int copy) {
  if (!ProgramExists(IrcServerProgram)) {
    FWhy = "ngircd is not installed";
    return;
  }
  const std::string directory = workDir + "/ircserver" + std::to_string(copy);
  const std::string mkdir = "mkdir -p " + directory;
  if (std::system(mkdir.c_str()) != 0) {
    FWhy = "cannot make " + directory;
    return;
  }
  const std::int32_t port = FreeLoopbackPort();
  WriteFile(directory + "/ngircd.conf", IrcServerConfig(port, directory));
  FProcess = TChild({IrcServerProgram, "-n", "-f", directory + "/ngircd.conf"}, directory + "/ngircd.log");
  try {
    FFirst.Reset(ConnectLoopback(port, 10000));
    FSecond.Reset(ConnectLoopback(port, 10000));
    Register(FFirst, "anchora");
    Register(FSecond, "anchorb");
    FAvailable = true;
  } catch (const EWireError& error) {
    FWhy = "ngircd did not answer: " + error.Text + " (see " + directory + "/ngircd.log)";
  }
}

TIrcServerAnchor::~TIrcServerAnchor() {
  int first = FFirst.Fd();
  int second = FSecond.Fd();
  CloseFd(first);
  CloseFd(second);
  FProcess.Stop();
}

void TIrcServerAnchor::Register(TReceiver& client, const std::string& nick) {
  SendAll(client.Fd(), "NICK " + nick + "\r\nUSER " + nick + " 0 * :anchor\r\nPING :registered\r\n");
  for (;;) {
    const std::string line = client.Next(TUnit::Line, 10000);
    if (Contains(line, "PONG") && Contains(line, "registered")) return;
  }
}

}  // namespace bench
