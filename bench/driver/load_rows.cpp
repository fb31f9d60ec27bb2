// How the gateway's cost grows with the size of a burst and of the buddy
// list: the same work at a small and a large size, in the same run.

#include <map>

#include "measurements.h"

namespace bench {

namespace {

constexpr char BuddyClass[] = ": O";

// Small sizes take little time and are the most easily disturbed: more
// repeats of them, all sizes taking turns.
int Repeats(const TSettings& settings, std::size_t size) {
  if (settings.Quick) return 1;
  return size <= 1000 ? 15 : size <= 10000 ? 5 : 3;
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

TRow SizeRow(const std::string& what, const std::vector<TCost>& small, const std::vector<TCost>& large) {
  std::vector<double> smallCpu, largeCpu, smallWall, largeWall;
  for (const TCost& cost : small) {
    smallCpu.push_back(cost.CpuUs);
    smallWall.push_back(cost.WallUs);
  }
  for (const TCost& cost : large) {
    largeCpu.push_back(cost.CpuUs);
    largeWall.push_back(cost.WallUs);
  }
  const double ratio = Median(largeCpu) / Median(smallCpu);
  TRow row;
  row.What = what;
  row.Measured = "10k: " + Fixed(Median(largeCpu) / 1000, 1) + " ms CPU (" + Fixed(Median(largeWall) / 1000, 1) +
                 " ms wall)";
  row.Anchor = "1k: " + Fixed(Median(smallCpu) / 1000, 2) + " ms CPU (" + Fixed(Median(smallWall) / 1000, 2) +
               " ms wall)";
  row.Ratio = Times(ratio) + " CPU, " + Times(Median(largeWall) / Median(smallWall)) + " wall";
  row.Target = "10k within 12x of 1k";
  row.Met = ratio <= 12 ? "yes" : "no";
  return row;
}

}  // namespace

std::vector<TRow> BurstRows(const TSettings& settings) {
  return {BurstRow("CPU per IM in a burst of IM_IN frames, IRC client connected", BurstCosts(settings, true)),
          BurstRow("CPU per IM in a burst of IM_IN frames, no IRC client (lines kept for playback)",
                   BurstCosts(settings, false))};
}

std::vector<TRow> BuddyRows(const TSettings& settings) {
  std::map<std::size_t, std::vector<TCost>> joins, parts;
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  for (int r = 0; r < Repeats(settings, 1000); ++r) {
    for (const std::size_t size : {std::size_t{1000}, std::size_t{10000}}) {
      if (r >= Repeats(settings, size)) continue;
      gateway.SignOn();
      const std::string bytes = BuddyBurst(gateway, size);
      joins[size].push_back(RunBurst(gateway, gateway.Toc().Fd(), bytes, " JOIN ", size, false));
      const double wall = NowUs();
      const double cpu = CpuUs(gateway.Pid());
      const std::size_t seen = gateway.SignOffCountingParts();
      parts[size].push_back(TCost{NowUs() - wall, CpuUs(gateway.Pid()) - cpu});
      // bob is online too.
      if (seen != size + 1) throw EWireError{"DISCONNECT brought " + std::to_string(seen) + " PARTs"};
    }
  }
  return {SizeRow("10,000 online buddies: UPDATE_BUDDY for all until every JOIN is out", joins[1000], joins[10000]),
          SizeRow("DISCONNECT with 10,000 online buddies until every PART is out", parts[1000], parts[10000])};
}

}  // namespace bench
