#pragma once
// Each figure of the table, measured over loopback against the real programs.

#include <cstddef>
#include <string>
#include <vector>

#include "anchors.h"
#include "gateway_session.h"

namespace bench {

struct TSettings {
  std::string BinDir;
  std::string WorkDir;
  bool Quick = false;  // fewer samples, for a first look
};

// One line of the table.
struct TRow {
  std::string What;
  std::string Measured;
  std::string Anchor;
  std::string Ratio;
  std::string Target;
  std::string Met;  // "yes", "no", or "-" when there is nothing to judge
};

double Median(std::vector<double> values);

// The cost of a burst as the gateway's CPU clock and the wall clock saw it.
struct TCost {
  double WallUs = 0;
  double CpuUs = 0;
};

// Writes bytes at writeFd while reading the IRC client, until expectedLines
// lines holding linePart have come and, with awaitMarker, the TOC server has
// the marker's answer.
TCost RunBurst(TGatewaySession& gateway, int writeFd, const std::string& bytes, const std::string& linePart,
               std::size_t expectedLines, bool awaitMarker);

std::vector<TRow> RelayRows(const TSettings& settings);
std::vector<TRow> BurstRows(const TSettings& settings);
std::vector<TRow> BuddyRows(const TSettings& settings);
std::vector<TRow> SyscallRows(const TSettings& settings);
std::vector<TRow> MemoryRows(const TSettings& settings);
std::vector<TRow> PeakRows(const TSettings& settings);
std::vector<TRow> IdleRows(const TSettings& settings);

// Number formatting for the table.
std::string Fixed(double value, int decimals);
std::string Times(double ratio);  // "1.23x"

}  // namespace bench
