// How the gateway's cost grows with the size of a burst and of the buddy
// list: the same work at a small and a large size, in the same run.

#include <algorithm>
#include <map>

#include "measurements.h"

namespace bench {

namespace {

constexpr char BuddyClass[] = ": O";

// Small sizes take little time and are the most easily disturbed: more
// repeats of them, all sizes taking turns. A busy second of the machine can
// slow several samples in a row, so even the largest size takes nine: with
// five at 10k, one such second once made a step read 17x against 10x to 13x.
int Repeats(const TSettings& settings, std::size_t size) {
  if (settings.Quick) return 1;
  return size <= 1000 ? 21 : size <= 10000 ? 15 : 9;
}

std::string ImBurst(TGatewaySession& gateway, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += gateway.TocFrame("IM_IN:bob:F:<b>burst</b> message number " + std::to_string(i));
  return bytes + gateway.TocFrame(TGatewaySession::MarkerMessage());
}

std::string BuddyBurst(TGatewaySession& gateway, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += gateway.TocFrame("UPDATE_BUDDY:buddy" + std::to_string(i) + ":T:0:1700000000:0" + BuddyClass);
  return bytes;
}

// CPU per IM at each size, the sizes taking turns.
std::map<std::size_t, double> BurstCosts(const TSettings& settings, bool connected) {
  const std::vector<std::size_t> sizes{1000, 10000, 30000, 100000};
  std::map<std::size_t, std::vector<double>> perIm;
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  for (int r = 0; r < Repeats(settings, sizes.front()); ++r) {
    for (const std::size_t size : sizes) {
      if (r >= Repeats(settings, size)) continue;
      if (!connected) {
        gateway.CloseIrc();
        SleepMs(50);  // the gateway has seen the close before the burst comes
      }
      const std::string bytes = ImBurst(gateway, size);
      const TCost cost = RunBurst(gateway, gateway.Toc().Fd(), bytes, " PRIVMSG ", connected ? size : 0, true);
      perIm[size].push_back(cost.CpuUs / static_cast<double>(size));
      // The stored lines go with the next registration; the replay is not measured.
      if (!connected) gateway.ConnectIrc();
    }
  }
  std::map<std::size_t, double> medians;
  for (auto& [size, values] : perIm) medians[size] = Median(values);
  return medians;
}

TRow BurstRow(const std::string& what, const std::map<std::size_t, double>& costs) {
  TRow row;
  row.What = what;
  for (const auto& [size, us] : costs)
    row.Measured += (row.Measured.empty() ? "" : ", ") + std::to_string(size / 1000) + "k: " + Fixed(us, 2) + " us";
  const double small = costs.begin()->second;
  const double large = costs.rbegin()->second;
  row.Anchor = "1k: " + Fixed(small, 2) + " us";
  row.Ratio = Times(large / small);
  row.Target = "100k within 1.5x of 1k";
  row.Met = large / small <= 1.5 ? "yes" : "no";
  return row;
}

std::vector<double> Cpu(const std::vector<TCost>& costs) {
  std::vector<double> cpu;
  for (const TCost& cost : costs) cpu.push_back(cost.CpuUs);
  return cpu;
}

std::vector<double> Wall(const std::vector<TCost>& costs) {
  std::vector<double> wall;
  for (const TCost& cost : costs) wall.push_back(cost.WallUs);
  return wall;
}

std::string SizeName(std::size_t size) { return std::to_string(size / 1000) + "k"; }

// The list's sizes side by side, each 10x step's ratio judged against the bound.
TRow StepRow(const std::string& what, const std::map<std::size_t, std::vector<TCost>>& costs) {
  TRow row;
  row.What = what;
  std::string cpuRatios, wallRatios;
  bool met = true;
  double previousCpu = 0, previousWall = 0;
  for (const auto& [size, samples] : costs) {
    const double cpu = Median(Cpu(samples));
    const double wall = Median(Wall(samples));
    const std::string figure =
        SizeName(size) + ": " + Fixed(cpu / 1000, 2) + " ms CPU (" + Fixed(wall / 1000, 2) + " ms wall)";
    row.Measured += (row.Measured.empty() ? "" : ", ") + figure;
    if (row.Anchor.empty()) row.Anchor = figure;
    if (previousCpu > 0) {
      const double ratio = cpu / previousCpu;
      met = met && ratio <= 12;
      cpuRatios += (cpuRatios.empty() ? "" : ", ") + Times(ratio);
      wallRatios += (wallRatios.empty() ? "" : ", ") + Times(wall / previousWall);
    }
    previousCpu = cpu;
    previousWall = wall;
  }
  row.Ratio = cpuRatios + " CPU (" + wallRatios + " wall)";
  row.Target = "each 10x step within 12x";
  row.Met = met ? "yes" : "no";
  return row;
}

// The same names removed from lists of every size: the spread of their costs.
TRow RemovalRow(const std::map<std::size_t, std::vector<TCost>>& costs) {
  TRow row;
  row.What = "REMOVEBUDDY of the same 1,000 online names from lists of 1k, 10k, 100k";
  double least = 0, most = 0;
  for (const auto& [size, samples] : costs) {
    const double cpu = Median(Cpu(samples));
    row.Measured += (row.Measured.empty() ? "" : ", ") + SizeName(size) + ": " + Fixed(cpu / 1000, 2) +
                    " ms CPU (" + Fixed(Median(Wall(samples)) / 1000, 2) + " ms wall)";
    least = least == 0 ? cpu : std::min(least, cpu);
    most = std::max(most, cpu);
  }
  row.Anchor = "the cheapest: " + Fixed(least / 1000, 2) + " ms";
  row.Ratio = Times(most / least);
  row.Target = "within 2x of each other";
  row.Met = most <= 2 * least ? "yes" : "no";
  return row;
}

}  // namespace

std::vector<TRow> BurstRows(const TSettings& settings) {
  return {BurstRow("CPU per IM in a burst of IM_IN frames, IRC client connected", BurstCosts(settings, true)),
          BurstRow("CPU per IM in a burst of IM_IN frames, no IRC client (lines kept for playback)",
                   BurstCosts(settings, false))};
}

std::vector<TRow> BuddyRows(const TSettings& settings) {
  // Sizes count bob, who is online from the sign-on: the table's bound is 100,000.
  const std::vector<std::size_t> sizes{1000, 10000, 100000};
  constexpr std::size_t Removed = 1000;
  std::map<std::size_t, std::vector<TCost>> joins, parts, removals;
  long signedOn = -1, joined = -1, peak = -1;
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  // bob and the first 999 of the burst: online in a list of every size.
  std::string removal = "PRIVMSG #CONTACT_LIST :REMOVEBUDDY bob";
  for (std::size_t i = 0; i + 1 < Removed; ++i) removal += " buddy" + std::to_string(i);
  removal += "\r\n";
  for (int r = 0; r < Repeats(settings, 1000); ++r) {
    for (const std::size_t size : sizes) {
      if (r >= Repeats(settings, size)) continue;
      const std::string bytes = BuddyBurst(gateway, size - 1);
      // The sign-on's JOINs and the sign-off's PARTs.
      gateway.SignOn();
      const bool footprint = size == sizes.back() && joined < 0;
      if (footprint) {
        SleepMs(100);
        signedOn = ResidentBytes(gateway.Pid());
      }
      joins[size].push_back(RunBurst(gateway, gateway.Toc().Fd(), bytes, " JOIN ", size - 1, false));
      if (footprint) {
        gateway.SyncIrc();
        SleepMs(200);  // the write queue drained and given back
        joined = ResidentBytes(gateway.Pid());
        peak = PeakResidentBytes(gateway.Pid());
      }
      double wall = NowUs();
      double cpu = CpuUs(gateway.Pid());
      const std::size_t seen = gateway.SignOffCountingParts();
      parts[size].push_back(TCost{NowUs() - wall, CpuUs(gateway.Pid()) - cpu});
      if (seen != size) throw EWireError{"DISCONNECT brought " + std::to_string(seen) + " PARTs"};

      // The same 1,000 names leave a list of each size.
      gateway.SignOn();
      RunBurst(gateway, gateway.Toc().Fd(), bytes, " JOIN ", size - 1, false);
      wall = NowUs();
      cpu = CpuUs(gateway.Pid());
      gateway.SendIrc(removal);
      const std::size_t left = gateway.SyncIrc(" PART ");
      removals[size].push_back(TCost{NowUs() - wall, CpuUs(gateway.Pid()) - cpu});
      if (left != Removed) throw EWireError{"REMOVEBUDDY brought " + std::to_string(left) + " PARTs"};
      gateway.SignOffCountingParts();
    }
  }
  constexpr double MB = 1024.0 * 1024.0;
  const double perBuddy = static_cast<double>(joined - signedOn) / static_cast<double>(sizes.back());
  TRow footprintRow{"resident memory with 100,000 buddies joined (the high-water mark in brackets)",
                    Fixed(static_cast<double>(joined) / MB, 1) + " MB (" + Fixed(static_cast<double>(peak) / MB, 1) +
                        " MB); " + Fixed(perBuddy, 0) + " B a buddy over the signed-on " +
                        Fixed(static_cast<double>(signedOn) / MB, 1) + " MB",
                    "-",
                    "-",
                    "at most 32 MB",
                    joined <= 32 * MB ? "yes" : "no"};
  return {StepRow("sign-on of 1k, 10k, 100k online buddies: UPDATE_BUDDY for all until every JOIN is out", joins),
          StepRow("DISCONNECT with 1k, 10k, 100k online buddies until every PART is out", parts),
          RemovalRow(removals), footprintRow};
}

}  // namespace bench
