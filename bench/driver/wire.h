#pragma once
// Loopback TCP for the benchmark driver: blocking sockets with time limits,
// a receive buffer that hands out whole lines or whole FLAP frames, and the
// FLAP frame format. Everything here talks to the programs under test only
// through their sockets.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace bench {

// Thrown when a peer does not answer in time or a socket fails; ends the run.
struct EWireError {
  std::string Text;
};

double NowUs();  // monotonic clock, microseconds

int ListenLoopback(std::int32_t& port);  // on a free port
int AcceptWithin(int listener, int timeoutMs);
// Retries until the port listens; gives up early once alive() says the
// program that should listen there is gone.
int ConnectLoopback(std::int32_t port, int timeoutMs, const std::function<bool()>& alive = nullptr);
std::int32_t FreeLoopbackPort();
void SendAll(int fd, const std::string& bytes);
void CloseFd(int& fd);

// How a received unit ends: an LF, or a whole FLAP frame.
enum class TUnit { Line, Flap };

// The unit's length at the front of bytes, or 0 while it is incomplete.
std::size_t UnitLength(TUnit unit, const std::string& bytes, std::size_t from);

class TReceiver {
 public:
  explicit TReceiver(int fd = -1) : FFd(fd) {}
  void Reset(int fd);
  int Fd() const { return FFd; }
  // The next whole unit, waiting at most timeoutMs for it.
  std::string Next(TUnit unit, int timeoutMs = 10000);
  // Whether a whole unit is buffered already, reading only what is there now.
  bool Ready(TUnit unit);
  // Reads once what the socket holds now (without waiting); false at its end.
  bool ReadNow();
  std::size_t Buffered() const { return FBytes.size() - FStart; }

 private:
  int FFd = -1;
  std::string FBytes;
  std::size_t FStart = 0;
};

// FLAP, as a TOC server writes it.
constexpr std::uint8_t FlapSignon = 1;
constexpr std::uint8_t FlapData = 2;
std::string FlapFrame(std::uint8_t type, const std::string& data, std::uint16_t& sequence);
// The data of a frame as Next(TUnit::Flap) returns it; a command's NUL dropped.
std::string FlapText(const std::string& frame);
std::uint8_t FlapType(const std::string& frame);

}  // namespace bench
