// Times the gateway's two roads in process, without sockets: lines kept for
// playback while no IRC client is connected, commands from the client, and the
// TOC server's messages at the sizes a frame allows. Prints figures only.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <fstream>
#include <string_view>

#include "gateway/shell.h"
#include "irc/playback_store.h"
#include "tests/support/gateway_objects.h"
#include "toc/flap.h"
#include "toc/messages.h"

namespace {

const int ModuleAnchor = 0;

// A gateway as loaded: an empty buddy table and playback buffer.
void StartAfresh() {
  if (gateway::Instance != nullptr) gateway::Release();
  gateway::StartUp(&ModuleAnchor);
  // No host and no settings here: the first tick would read a settings file
  // in the working directory and open the listener.
  support::Shell().LoadTimer->SetEnabled(false);
}

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void TimeLinesAtPlaybackSize(std::size_t stored) {
  StartAfresh();
  while (support::Irc().Playback().Count() < stored) support::Irc().GatewayNotice("filler");
  constexpr int kLines = 10000;
  const double ms = Milliseconds([&] {
    for (int i = 0; i < kLines; ++i) support::Irc().HandleClientLine("PING :" + std::to_string(i));
  });
  std::printf("PING lines with %7zu stored for playback: %8.3f us per line\n", stored, ms * 1000 / kLines);
}

void TimeBuddyUpdates(std::int32_t buddies) {
  StartAfresh();
  const double join = Milliseconds([&] {
    for (std::int32_t i = 0; i < buddies; ++i) {
      support::Toc().HandleTocMessage("UPDATE_BUDDY:buddy" + std::to_string(i) + ":T:0:1700000000:0: O", 0, 2, 0);
    }
  });
  const double away = Milliseconds([&] {
    for (std::int32_t i = 0; i < buddies; ++i) {
      support::Toc().HandleTocMessage("UPDATE_BUDDY:BUDDY" + std::to_string(i) + ":T:0:1700000000:5: OU", 0, 2, 0);
    }
  });
  std::printf("UPDATE_BUDDY, %d new buddies: %8.3f ms; %d away updates: %8.3f ms\n", buddies, join, buddies,
              away);
}

void TimeConfig() {
  support::Buddies().DeleteAllBuddies();
  std::string config = "CONFIG:m 1\ng Buddies\n";
  std::int32_t names = 0;
  while (config.size() < 64000) config += "b buddy" + std::to_string(names++) + "\n";
  const double ms = Milliseconds([&] { support::Toc().HandleTocMessage(config, 0, 2, 0); });
  std::printf("CONFIG of %zu bytes, %d buddies: %8.3f ms (table %d)\n", config.size(), names, ms,
              support::Buddies().BuddyLast + 1);
}

void TimeFrames() {
  constexpr int kFrames = 100000;
  const std::string command = "toc_send_im bob \"hello there\"";
  std::size_t bytes = 0;
  std::int32_t sequence = 0;
  const double ms = Milliseconds([&] {
    for (int i = 0; i < kFrames; ++i) bytes += toc::BuildFlapFrame(toc::FlapData, command, sequence).size();
  });
  std::printf("BuildFlapFrame, %d frames (%zu bytes): %8.3f ms\n", kFrames, bytes, ms);
}

// N new buddies, then the sign-off that parts them all: one road each way,
// alone, to be run under a profiler at two sizes.
void RunBuddyRoads(std::int32_t buddies) {
  StartAfresh();
  const double join = Milliseconds([&] {
    for (std::int32_t i = 0; i < buddies; ++i) {
      support::Toc().HandleTocMessage("UPDATE_BUDDY:buddy" + std::to_string(i) + ":T:0:1700000000:0: O", 0, 2, 0);
    }
  });
  const double part = Milliseconds([&] { support::Bridge().OnSignedOff(); });
  std::printf("UPDATE_BUDDY, %d new buddies: %8.3f ms; sign-off: %8.3f ms\n", buddies, join, part);
}

// Resident bytes of this process, or -1 where /proc does not tell.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = -1, resident = -1;
  if (!(statm >> pages >> resident)) return -1;
  return resident * 4096;
}

// The playback store alone: the resident memory of many lines of one length
// over their bytes, printed as "store LENGTH RATIO" for pelmo-bench's table.
// One length a process: memory freed by an earlier one would be counted as free.
void MeasurePlaybackStore(std::size_t length) {
  constexpr std::size_t kLines = 50000;
  if (length < 2) return;
  const std::string line = std::string(length - 2, 'x') + "\r\n";
  irc::TPlaybackStore store;
  const long before = ResidentBytes();
  for (std::size_t i = 0; i < kLines; ++i) store.Append(line);
  const long after = ResidentBytes();
  if (before < 0 || after < 0) return;
  std::printf("store %zu %.3f\n", length, static_cast<double>(after - before) / static_cast<double>(kLines * length));
}

}  // namespace

// With "buddies N" only the buddy roads at N buddies run; with
// "playback-store LENGTH" only the store's memory for lines of that length.
int main(int argc, char** argv) {
  StartAfresh();

  if (argc == 3 && std::string(argv[1]) == "playback-store") {
    MeasurePlaybackStore(static_cast<std::size_t>(std::stoul(argv[2])));
    gateway::Release();
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "buddies") {
    RunBuddyRoads(static_cast<std::int32_t>(std::stoi(argv[2])));
    gateway::Release();
    return 0;
  }
  for (std::size_t stored : {std::size_t{0}, std::size_t{100000}, std::size_t{300000}}) TimeLinesAtPlaybackSize(stored);
  TimeBuddyUpdates(2000);
  TimeConfig();
  TimeFrames();

  gateway::Release();
  return 0;
}
