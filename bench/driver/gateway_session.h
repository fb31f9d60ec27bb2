#pragma once
// The real gateway as the benchmark runs it: pelmo-messenger started with a
// settings file that points it at the driver's own TOC server, and the driver
// as its one IRC client. Sockets and the settings file are all it uses.

#include <cstdint>
#include <string>

#include "processes.h"
#include "wire.h"

namespace bench {

class TGatewaySession {
 public:
  TGatewaySession(const std::string& binDir, const std::string& workDir);
  ~TGatewaySession();
  TGatewaySession(const TGatewaySession&) = delete;
  TGatewaySession& operator=(const TGatewaySession&) = delete;

  pid_t Pid() const { return FMessenger.Pid(); }
  const std::string& Directory() const { return FDirectory; }

  // The IRC client: connect and register; close.
  // With part, counts the bytes of the lines holding it that come during the
  // registration (a replay of the playback buffer).
  void ConnectIrc(const std::string& part = "", std::size_t* bytes = nullptr);
  void CloseIrc();
  bool IrcConnected() const { return FIrc.Fd() >= 0; }
  // CONNECT in the channel, and the TOC server's side of the sign-on, with
  // bob online; returns when the IRC client has seen all it brings.
  void SignOn();
  // DISCONNECT in the channel; returns the IRC lines up to the closing notice.
  std::size_t SignOffCountingParts();

  void SendIrc(const std::string& line) { SendAll(FIrc.Fd(), line); }
  void SendToc(const std::string& bytes) { SendAll(FToc.Fd(), bytes); }
  std::string TocFrame(const std::string& message) { return FlapFrame(FlapData, message, FSequence); }
  std::string TocFrame(std::uint8_t type, const std::string& data) { return FlapFrame(type, data, FSequence); }
  TReceiver& Irc() { return FIrc; }
  TReceiver& Toc() { return FToc; }

  // Returns once every IRC line sent before it has been handled, giving the
  // lines that came back meanwhile (a PING whose PONG is awaited).
  std::size_t SyncIrc(const std::string& part = "", std::size_t* bytes = nullptr);
  // A CONFIG whose answer shows that every earlier frame has been handled.
  static std::string MarkerMessage();
  static bool IsMarkerAnswer(const std::string& frame);

 private:
  // Starts the host on a free IRC port.
  void Start();
  // The IRC connection to the host's listener, once it listens.
  int ConnectToGateway();
  // Whether the host's log says its IRC port was taken.
  bool PortTaken() const;
  // Why the listener is not there: the host's state and the end of its log.
  std::string WhyNotListening() const;

  std::string FBinDir;
  std::string FDirectory;
  std::int32_t FIrcPort = 0;
  std::int32_t FTocPort = 0;
  int FTocListener = -1;
  TChild FMessenger;
  TReceiver FIrc;
  TReceiver FToc;
  std::uint16_t FSequence = 0x2200;
  std::int32_t FSyncs = 0;
};

}  // namespace bench
