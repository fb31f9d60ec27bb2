// What a message costs the system beyond time: system calls, memory kept for
// playback, and CPU while nothing happens.

#include "measurements.h"
#include "server_rate.h"

namespace bench {

namespace {

constexpr std::size_t SyscallBurst = 10000;
constexpr std::size_t StoredLines = 20000;
constexpr int IdleMs = 2000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TRow SyscallRow(const std::string& what, long calls, std::size_t units, const TSyscallCounter& counter) {
  TRow row;
  row.What = what;
  row.Target = "at most 2";
  if (calls < 0) {
    row.Measured = "not counted: neither perf nor strace could attach";
    row.Met = "-";
    return row;
  }
  const double per = static_cast<double>(calls) / static_cast<double>(units);
  std::string names;
  for (const auto& [name, count] : counter.ByName())
    names += name + " " + Fixed(static_cast<double>(count) / static_cast<double>(units), 2) + ", ";
  row.Measured = Fixed(per, 2) + " (" + names + std::to_string(calls) + " calls for " + std::to_string(units) +
                 ", counted with " + counter.Tool() + ")";
  row.Anchor = "-";
  row.Ratio = "-";
  row.Met = per <= 2 ? "yes" : "no";
  return row;
}

double Percent(double cpuUs, double wallUs) { return 100.0 * cpuUs / wallUs; }

}  // namespace

std::vector<TRow> SyscallRows(const TSettings& settings) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();

  std::string ims;
  for (std::size_t i = 0; i < SyscallBurst; ++i)
    ims += gateway.TocFrame("IM_IN:bob:F:<b>burst</b> message number " + std::to_string(i));
  ims += gateway.TocFrame(TGatewaySession::MarkerMessage());
  TSyscallCounter imCounter(gateway.Pid(), gateway.Directory());
  imCounter.Start();
  RunBurst(gateway, gateway.Toc().Fd(), ims, " PRIVMSG ", SyscallBurst, true);
  const long imCalls = imCounter.Finish();

  std::string lines;
  for (std::size_t i = 0; i < SyscallBurst; ++i) lines += "PING :line" + std::to_string(i) + "\r\n";
  TSyscallCounter lineCounter(gateway.Pid(), gateway.Directory());
  lineCounter.Start();
  RunBurst(gateway, gateway.Irc().Fd(), lines, " PONG ", SyscallBurst, false);
  const long lineCalls = lineCounter.Finish();

  return {SyscallRow("system calls per IM in a burst of 10,000 IM_IN frames", imCalls, SyscallBurst, imCounter),
          SyscallRow("system calls per IRC line in a burst of 10,000 PING lines", lineCalls, SyscallBurst,
                     lineCounter)};
}

std::vector<TRow> MemoryRows(const TSettings& settings) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  gateway.CloseIrc();
  SleepMs(100);
  const long before = ResidentBytes(gateway.Pid());
  std::string ims;
  // About a hundred bytes a line once stamped, as a typical message gives.
  for (std::size_t i = 0; i < StoredLines; ++i)
    ims += gateway.TocFrame("IM_IN:bob:F:a message of the usual length, kept while away, number " + std::to_string(i));
  ims += gateway.TocFrame(TGatewaySession::MarkerMessage());
  RunBurst(gateway, gateway.Toc().Fd(), ims, " PRIVMSG ", 0, true);
  const long stored = ResidentBytes(gateway.Pid());
  std::size_t lineBytes = 0;
  gateway.ConnectIrc(" PRIVMSG bench :a message of the usual length", &lineBytes);
  SleepMs(100);
  const long after = ResidentBytes(gateway.Pid());
  const long peak = PeakResidentBytes(gateway.Pid());

  const double line = static_cast<double>(lineBytes) / StoredLines;
  const double perLine = static_cast<double>(stored - before) / StoredLines;
  const double peakPerLine = static_cast<double>(peak - before) / StoredLines;
  const double leftPerLine = static_cast<double>(after - before) / StoredLines;
  TRow storedRow{"memory per stored playback line (20,000 lines, resident size)",
                 Fixed(perLine, 0) + " B per line",
                 "the line: " + Fixed(line, 0) + " B",
                 Times(perLine / line),
                 "at most 1.5x the line",
                 perLine <= 1.5 * line ? "yes" : "no"};
  TRow replayRow{"memory still held after the replay (peak during it in brackets)",
                 Fixed(leftPerLine, 0) + " B per line (" + Fixed(peakPerLine, 0) + " B)",
                 "the line: " + Fixed(line, 0) + " B",
                 Times(leftPerLine / line),
                 "the replay's queue freed: under 0.5x the line",
                 leftPerLine < 0.5 * line ? "yes" : "no"};
  return {storedRow, replayRow};
}

std::vector<TRow> IdleRows(const TSettings& settings) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  gateway.SyncIrc();
  double wall = NowUs();
  double cpu = CpuUs(gateway.Pid());
  SleepMs(IdleMs);
  const double idle = Percent(CpuUs(gateway.Pid()) - cpu, NowUs() - wall);

  // Four IMs to four names at once: the first leaves at once, the others wait
  // in the queue for the rate's minimum spacing (each about a second here),
  // and a fifth line joins the last one while it waits. From the first one's arrival to
  // the last one's, the gateway has nothing to do but wait for its timer and
  // send the next; the spacing the arrivals show is what the timer kept.
  gateway.SendIrc("PRIVMSG bob-AIM :leaves at once\r\nPRIVMSG carol-AIM :waits\r\nPRIVMSG dave-AIM :waits longer\r\n"
                  "PRIVMSG erin-AIM :waits longest\r\nPRIVMSG erin-AIM :and is joined\r\n");
  TServerRate rate;
  std::vector<std::string> sent;
  std::vector<double> arrivals;
  const auto nextIm = [&] {
    for (;;) {
      const std::string text = FlapText(gateway.Toc().Next(TUnit::Flap, 20000));
      if (!Contains(text, "toc_send_im")) continue;
      arrivals.push_back(NowUs());
      rate.Arrived(arrivals.back());
      sent.push_back(text);
      return;
    }
  };
  nextIm();
  gateway.SyncIrc();  // every line handled: what is left waits in the queue
  wall = NowUs();
  cpu = CpuUs(gateway.Pid());
  for (int i = 0; i < 3; ++i) nextIm();
  const double queueWall = NowUs() - wall;
  const double queued = Percent(CpuUs(gateway.Pid()) - cpu, queueWall);
  const double spread = (arrivals.back() - arrivals.front()) / 1000;
  if (spread < 2400 || !Contains(sent.back(), "erin") || !Contains(sent.back(), "<BR>"))
    throw EWireError{"the IMs did not wait in the queue: the last came " + Fixed(spread, 0) + " ms after the first"};
  return {TRow{"idle CPU, signed on (2 s)", Fixed(idle, 3) + " %", "-", "-", "under 0.1 %: the wait sleeps",
               idle < 0.1 ? "yes" : "no"},
          TRow{"CPU while IMs wait in the queue (" + Fixed(queueWall / 1e6, 1) +
                   " s: three IMs leave one by one, their sends included)",
               Fixed(queued, 3) + " %", "-", "-", "under 0.1 %: the wait sleeps", queued < 0.1 ? "yes" : "no"}};
}

}  // namespace bench
