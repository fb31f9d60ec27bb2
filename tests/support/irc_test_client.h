#pragma once
// An IRC client for tests, on loopback, in the same message loop as the
// gateway. It records every line that it receives (with the tick of its
// arrival) and the raw bytes, and sends whatever the test writes.
//
//   support::TIrcTestClient client;
//   ASSERT_TRUE(client.Connect(port));
//   client.SendLine("NICK alice");
//   ASSERT_TRUE(client.Sync());       // every line sent so far has been handled
//   EXPECT_TRUE(client.HasLine(":PelmoTOC 003 alice :Welcome to the TOC gateway to AIM"));
//
// TForeignPeer is a bare connection from another local address (127.0.0.2),
// which the gateway must refuse.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "testing/raw_socket.h"

namespace support {

class TIrcTestClient {
 public:
  TIrcTestClient();
  ~TIrcTestClient();
  TIrcTestClient(const TIrcTestClient&) = delete;
  TIrcTestClient& operator=(const TIrcTestClient&) = delete;

  // Connects to 127.0.0.1:port and runs the loop until connected.
  bool Connect(std::int32_t port, std::uint32_t timeoutMs = 5000);
  void Close();
  bool Connected() const;
  // The other end closed the connection (or it failed).
  bool Disconnected() const { return FDisconnected; }

  void SendRaw(const std::string& bytes);
  void SendLine(const std::string& line);  // CR LF appended
  // NICK and a Sync: the registration and the join sequence have been handled.
  bool Register(const std::string& nick, std::uint32_t timeoutMs = 5000);
  // Sends a PING with a fresh token and waits for its PONG, so every line sent
  // before it has been handled; the PONG line is not kept in Lines().
  bool Sync(std::uint32_t timeoutMs = 5000);
  // The bytes and the PING of a Sync in one write, so that they arrive in one
  // read: a PING of its own could be read, and answered, during a wait that
  // the lines before it started.
  bool SendAndSync(const std::string& bytes, std::uint32_t timeoutMs = 5000);

  // Every complete line received, its CR LF (or LF) removed, in order.
  const std::vector<std::string>& Lines() const { return FLines; }
  // GetTickCount() at the arrival of each line of Lines().
  const std::vector<std::uint32_t>& LineTicks() const { return FTicks; }
  // Every byte received, unchanged.
  const std::string& Received() const { return FReceived; }
  void ClearLines();
  bool HasLine(const std::string& line) const;
  std::size_t CountLines(const std::string& line) const;
  std::size_t CountContaining(const std::string& part) const;
  // Index in Lines() of the first line equal to line, or -1.
  std::int32_t IndexOf(const std::string& line) const;

  // Run the loop until the condition holds or timeoutMs pass on the tick count.
  bool WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs = 5000);
  bool WaitForLine(const std::string& line, std::uint32_t timeoutMs = 5000);
  bool WaitForLineContaining(const std::string& part, std::uint32_t timeoutMs = 5000);
  bool WaitForLineCount(std::size_t count, std::uint32_t timeoutMs = 5000);
  bool WaitForDisconnect(std::uint32_t timeoutMs = 5000);

 private:
  void Read();

  std::unique_ptr<platform::TClientSocket> FSocket;
  std::string FReceived;
  std::string FPartial;
  std::vector<std::string> FLines;
  std::vector<std::uint32_t> FTicks;
  bool FDisconnected = false;
  std::uint32_t FSyncCount = 0;
};

// A connection to 127.0.0.1:port made from localAddress (another loopback
// address such as 127.0.0.2), outside the message loop.
class TForeignPeer {
 public:
  TForeignPeer(const std::string& localAddress, std::int32_t port);
  ~TForeignPeer();
  TForeignPeer(const TForeignPeer&) = delete;
  TForeignPeer& operator=(const TForeignPeer&) = delete;

  // The socket was bound to localAddress and its connect started.
  bool Started() const { return FStarted; }
  // Runs the loop until the gateway has closed the connection.
  bool WaitForClose(std::uint32_t timeoutMs = 5000);
  // Bytes the gateway sent (there should be none).
  const std::string& Received() const { return FReceived; }
  // Ends the connection with a reset instead of a close.
  void Reset();

 private:
  bool PollClosed();

  systemtest::TRawSocket FSocket;
  bool FStarted = false;
  std::string FReceived;
  bool FClosed = false;
};

}  // namespace support
