// What a message costs the system beyond time: system calls, memory kept for
// playback, and CPU while nothing happens.

#include <algorithm>
#include <cstdio>

#include "measurements.h"
#include "server_rate.h"

namespace bench {

namespace {

constexpr std::size_t SyscallBurst = 10000;
constexpr std::size_t StoredLines = 20000;
// Half the playback buffer's bound of lines: a burst leaves up to a megabyte of
// its reads' buffers to the next return of free memory, which the figure
// should hold as little of as it can.
constexpr std::size_t SizedLines = 50000;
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

namespace {

struct TStoredCost {
  double Line = 0;        // bytes of a line as the replay sends it
  double PerLine = 0;     // resident growth while stored, per line
  double PeakPerLine = 0;
  double LeftPerLine = 0;  // still held after the replay
};

// With no client connected, StoredLines IMs of text (a number appended when
// numbered) are stored; the next registration replays them.
// With warmUp, as many lines are stored first, unmeasured: what the first
// lines cost once (the first block, the buffers of a burst) stays out of the
// figure, which is then what one more stored line costs.
TStoredCost StoreAndReplay(TGatewaySession& gateway, const std::string& text, bool numbered, bool warmUp,
                           std::size_t lines) {
  gateway.CloseIrc();
  SleepMs(100);
  const auto storeBurst = [&] {
    std::string ims;
    for (std::size_t i = 0; i < lines; ++i)
      ims += gateway.TocFrame("IM_IN:bob:F:" + text + (numbered ? std::to_string(i) : std::string()));
    ims += gateway.TocFrame(TGatewaySession::MarkerMessage());
    RunBurst(gateway, gateway.Toc().Fd(), ims, " PRIVMSG ", 0, true);
    // The marker's answer goes out while its frame is handled, before the read
    // loop ends and gives back what the burst's reads left.
    SleepMs(100);
  };
  if (warmUp) storeBurst();
  const long before = ResidentBytes(gateway.Pid());
  storeBurst();
  const long stored = ResidentBytes(gateway.Pid());
  std::size_t lineBytes = 0;
  gateway.ConnectIrc(" PRIVMSG bench :" + text.substr(0, 16), &lineBytes);
  if (warmUp) lineBytes /= 2;
  SleepMs(100);
  const long after = ResidentBytes(gateway.Pid());
  const long peak = PeakResidentBytes(gateway.Pid());
  TStoredCost cost;
  const auto count = static_cast<double>(lines);
  cost.Line = static_cast<double>(lineBytes) / count;
  cost.PerLine = static_cast<double>(stored - before) / count;
  cost.PeakPerLine = static_cast<double>(peak - before) / count;
  cost.LeftPerLine = static_cast<double>(after - before) / count;
  return cost;
}

// The playback store alone, in process (gateway_bench), one length a run.
TRow StoreAloneRow(const TSettings& settings) {
  TRow row;
  row.What = "memory per line of the playback store alone, lines of 20 to 255 bytes (in process, 50,000 lines each)";
  double worst = 0;
  for (const int length : {20, 32, 48, 64, 96, 128, 160, 192, 224, 255}) {
    const std::string command = settings.BinDir + "/gateway_bench playback-store " + std::to_string(length);
    FILE* output = popen(command.c_str(), "r");
    double ratio = -1;
    int measured = 0;
    if (output != nullptr) {
      if (std::fscanf(output, "store %d %lf", &measured, &ratio) != 2) ratio = -1;
      pclose(output);
    }
    if (ratio < 0 || measured != length)
      throw EWireError{"gateway_bench gave no figure for lines of " + std::to_string(length) + " bytes"};
    worst = std::max(worst, ratio);
    row.Measured += (row.Measured.empty() ? "" : ", ") + std::to_string(length) + " B: " + Times(ratio);
  }
  row.Anchor = "the line";
  row.Ratio = Times(worst) + " (the most)";
  row.Target = "at most 1.5x the line";
  row.Met = worst <= 1.5 ? "yes" : "no";
  return row;
}

}  // namespace

std::vector<TRow> MemoryRows(const TSettings& settings) {
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  // About a hundred bytes a line once stamped, as a typical message gives.
  const std::string usual = "a message of the usual length, kept while away, number ";
  const TStoredCost cost = StoreAndReplay(gateway, usual, true, false, StoredLines);
  TRow storedRow{"memory per stored playback line (20,000 lines, resident size)",
                 Fixed(cost.PerLine, 0) + " B per line",
                 "the line: " + Fixed(cost.Line, 0) + " B",
                 Times(cost.PerLine / cost.Line),
                 "at most 1.5x the line",
                 cost.PerLine <= 1.5 * cost.Line ? "yes" : "no"};
  TRow replayRow{"memory still held after the replay (peak during it in brackets)",
                 Fixed(cost.LeftPerLine, 0) + " B per line (" + Fixed(cost.PeakPerLine, 0) + " B)",
                 "the line: " + Fixed(cost.Line, 0) + " B",
                 Times(cost.LeftPerLine / cost.Line),
                 "the replay's queue freed: under 0.5x the line",
                 cost.LeftPerLine < 0.5 * cost.Line ? "yes" : "no"};

  // Lines from the shortest an IM gives (a text of one letter) to 255 bytes.
  const double overhead = cost.Line - static_cast<double>(usual.size()) - 4.5;  // the numbers' mean length
  TRow lengthRow;
  lengthRow.What = "memory per stored playback line by its length (50,000 IM lines each, after 50,000 alike; resident size)";
  double worst = 0;
  for (const double target : {0.0, 96.0, 128.0, 160.0, 192.0, 224.0, 255.0}) {
    const auto letters = static_cast<std::size_t>(std::max(1.0, target - overhead));
    const TStoredCost sized = StoreAndReplay(gateway, std::string(letters, 'm'), false, true, SizedLines);
    const double ratio = sized.PerLine / sized.Line;
    worst = std::max(worst, ratio);
    lengthRow.Measured +=
        (lengthRow.Measured.empty() ? "" : ", ") + Fixed(sized.Line, 0) + " B: " + Fixed(sized.PerLine, 0) + " B";
  }
  lengthRow.Anchor = "the line";
  lengthRow.Ratio = Times(worst) + " (the most)";
  lengthRow.Target = "at most 1.5x the line";
  lengthRow.Met = worst <= 1.5 ? "yes" : "no";
  return {storedRow, replayRow, lengthRow, StoreAloneRow(settings)};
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
