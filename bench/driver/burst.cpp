// Bursts: many frames or lines written at once while the gateway's answers
// are read, so neither side's buffers fill and stall the other.

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "measurements.h"

namespace bench {

namespace {

constexpr std::size_t WriteChunk = 1 << 18;
constexpr double BurstTimeoutUs = 120e6;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TCost RunBurst(TGatewaySession& gateway, int writeFd, const std::string& bytes, const std::string& linePart,
               std::size_t expectedLines, bool awaitMarker) {
  TReceiver& irc = gateway.Irc();
  TReceiver& toc = gateway.Toc();
  std::size_t written = 0;
  std::size_t lines = 0;
  bool marker = !awaitMarker;
  const double startWall = NowUs();
  const double startCpu = CpuUs(gateway.Pid());
  while (!(marker && lines >= expectedLines && written == bytes.size())) {
    if (NowUs() - startWall > BurstTimeoutUs) throw EWireError{"a burst did not finish"};
    pollfd fds[3];
    nfds_t count = 0;
    if (written < bytes.size()) fds[count++] = pollfd{writeFd, POLLOUT, 0};
    if (irc.Fd() >= 0) fds[count++] = pollfd{irc.Fd(), POLLIN, 0};
    if (toc.Fd() >= 0) fds[count++] = pollfd{toc.Fd(), POLLIN, 0};
    if (poll(fds, count, 1000) < 0 && errno != EINTR) throw EWireError{"poll failed"};
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].events == POLLOUT) {
        const std::size_t size = std::min(WriteChunk, bytes.size() - written);
        const ssize_t sent = send(writeFd, bytes.data() + written, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) written += static_cast<std::size_t>(sent);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) throw EWireError{"the gateway took no more"};
      } else if (fds[i].fd == irc.Fd()) {
        if (!irc.ReadNow()) throw EWireError{"the gateway closed the IRC connection"};
        while (irc.Ready(TUnit::Line))
          if (Contains(irc.Next(TUnit::Line), linePart)) ++lines;
      } else {
        if (!toc.ReadNow()) throw EWireError{"the gateway closed the TOC connection"};
        while (toc.Ready(TUnit::Flap))
          if (TGatewaySession::IsMarkerAnswer(toc.Next(TUnit::Flap))) marker = true;
      }
    }
  }
  return TCost{NowUs() - startWall, CpuUs(gateway.Pid()) - startCpu};
}

}  // namespace bench
