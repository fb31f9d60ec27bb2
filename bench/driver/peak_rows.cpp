// The resident peak of a burst: each in a fresh gateway, so that the
// process's peak is the burst's. A read takes a bounded slice, so a burst
// waits in the kernel's socket buffers, not in the gateway's memory.

#include <functional>
#include <string>

#include "measurements.h"

namespace bench {

namespace {

constexpr double Mb = 1024.0 * 1024.0;
constexpr long PeakTarget = 64L * 1024 * 1024;
constexpr std::size_t BurstBytes = 100u * 1024 * 1024;
constexpr std::size_t ImFrames = 600000;
constexpr std::size_t ImFrameBytes = 330;
constexpr std::uint8_t FlapKeepAlive = 5;
constexpr std::size_t KeepAliveData = 4096;
// How long after a burst the memory it held is looked at again.
constexpr int SettleMs = 1000;

struct TPeak {
  long Before = 0;
  long Peak = 0;
  long After = 0;
};

TRow PeakRow(const std::string& what, const TPeak& peak) {
  return TRow{what,
              Fixed(static_cast<double>(peak.Peak) / Mb, 1) + " MB (held after: " +
                  Fixed(static_cast<double>(peak.After) / Mb, 1) + " MB)",
              "before: " + Fixed(static_cast<double>(peak.Before) / Mb, 1) + " MB",
              Times(static_cast<double>(peak.Peak) / static_cast<double>(peak.Before)),
              "under 64 MB at the peak",
              peak.Peak < PeakTarget ? "yes" : "no"};
}

TPeak IrcPongBurst(const TSettings& settings) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SyncIrc();
  std::string bytes;
  bytes.reserve(BurstBytes + 16);
  while (bytes.size() < BurstBytes) bytes += "PONG x\r\n";
  TPeak peak;
  peak.Before = ResidentBytes(gateway.Pid());
  RunBurst(gateway, gateway.Irc().Fd(), bytes, "", 0, false);
  gateway.SyncIrc();
  peak.Peak = PeakResidentBytes(gateway.Pid());
  SleepMs(SettleMs);
  peak.After = ResidentBytes(gateway.Pid());
  return peak;
}

// A TOC burst while no IRC client is connected, until the marker's answer.
TPeak TocBurst(const TSettings& settings, const std::function<std::string(TGatewaySession&)>& build) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  gateway.CloseIrc();
  SleepMs(100);
  const std::string bytes = build(gateway) + gateway.TocFrame(TGatewaySession::MarkerMessage());
  TPeak peak;
  peak.Before = ResidentBytes(gateway.Pid());
  RunBurst(gateway, gateway.Toc().Fd(), bytes, " PRIVMSG ", 0, true);
  peak.Peak = PeakResidentBytes(gateway.Pid());
  SleepMs(SettleMs);
  peak.After = ResidentBytes(gateway.Pid());
  return peak;
}

std::string ImFramesOf330Bytes(TGatewaySession& gateway, std::size_t count) {
  std::string bytes;
  bytes.reserve(count * ImFrameBytes);
  for (std::size_t i = 0; i < count; ++i) {
    std::string message = "IM_IN:bob:F:message " + std::to_string(i) + " ";
    message.append(ImFrameBytes - 6 - message.size(), 'm');
    bytes += gateway.TocFrame(message);
  }
  return bytes;
}

std::string FramesThatChangeNothing(TGatewaySession& gateway) {
  std::string bytes;
  bytes.reserve(BurstBytes + KeepAliveData + 6);
  const std::string data(KeepAliveData, 'k');
  while (bytes.size() < BurstBytes) bytes += gateway.TocFrame(FlapKeepAlive, data);
  return bytes;
}

}  // namespace

std::vector<TRow> PeakRows(const TSettings& settings) {
  const std::size_t ims = settings.Quick ? ImFrames / 10 : ImFrames;
  return {
      PeakRow("resident peak: 100 MB of PONG lines in one write from the IRC client", IrcPongBurst(settings)),
      PeakRow("resident peak: " + std::to_string(ims / 1000) + "k IM_IN frames of 330 bytes, no client connected",
              TocBurst(settings, [ims](TGatewaySession& gateway) { return ImFramesOf330Bytes(gateway, ims); })),
      PeakRow("resident peak: 100 MB of frames that change nothing (keep-alives)",
              TocBurst(settings, FramesThatChangeNothing)),
  };
}

}  // namespace bench
