#pragma once
// What the gateway's relay is measured against in the same run: the floor (a
// minimal loopback forwarder) and, when installed, an IRC server relaying a
// private message between two clients.

#include <cstdint>
#include <string>

#include "processes.h"
#include "wire.h"

namespace bench {

// Bytes written at Near come out at Far and back.
class TFloor {
 public:
  // copy tells apart the logs of several floors in one run.
  TFloor(const std::string& binDir, const std::string& workDir, int copy = 0);
  ~TFloor();
  TFloor(const TFloor&) = delete;
  TFloor& operator=(const TFloor&) = delete;
  pid_t Pid() const { return FProcess.Pid(); }
  int Near() const { return FNear; }
  int FarFd() const { return FFar.Fd(); }
  TReceiver& NearReceiver() { return FNearReceiver; }
  TReceiver& Far() { return FFar; }

 private:
  TChild FProcess;
  int FListener = -1;
  int FNear = -1;
  TReceiver FNearReceiver;
  TReceiver FFar;
};

// Two registered clients of a local IRC server; each says PRIVMSG to the other.
class TIrcServerAnchor {
 public:
  // Available() is false when the server is not installed or did not start.
  // copy tells apart the directories of several servers in one run.
  explicit TIrcServerAnchor(const std::string& workDir, int copy = 0);
  ~TIrcServerAnchor();
  TIrcServerAnchor(const TIrcServerAnchor&) = delete;
  TIrcServerAnchor& operator=(const TIrcServerAnchor&) = delete;
  bool Available() const { return FAvailable; }
  const std::string& Why() const { return FWhy; }
  pid_t Pid() const { return FProcess.Pid(); }
  int First() const { return FFirst.Fd(); }
  int Second() const { return FSecond.Fd(); }
  TReceiver& FirstReceiver() { return FFirst; }
  TReceiver& SecondReceiver() { return FSecond; }

 private:
  void Register(TReceiver& client, const std::string& nick);
  TChild FProcess;
  TReceiver FFirst;
  TReceiver FSecond;
  bool FAvailable = false;
  std::string FWhy;
};

}  // namespace bench
