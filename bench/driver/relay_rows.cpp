// One message relayed by one hop, timed from its write at one socket to its
// arrival at the other: the gateway, the floor and the IRC server anchor take
// turns sample by sample, in a rotating order, so that a disturbance of the
// machine falls on all three alike.

#include <algorithm>
#include <functional>
#include <memory>

#include "measurements.h"
#include "server_rate.h"

namespace bench {

namespace {

constexpr int WarmUp = 50;
constexpr char Text[] = "hello there, this is sample ";

// An IM to a buddy leaves at once only while the gateway's queue is idle and
// the rate level high; a stream of them goes about 4.3 s apart. So each relay
// of that row is one of QuietCopies copies taken in turn, a turn every
// QuietTurnMs: every copy is quiet for QuietCopies x QuietTurnMs (6.4 s, more
// than the 6 s that keep the level full) before its next sample.
constexpr int QuietCopies = 8;
constexpr int QuietTurnMs = 800;
// A sample that took this long waited in the queue instead of leaving at once.
constexpr double HeldUs = 400e3;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct TPath {
  TPath(std::function<void(int sample)> send, std::function<void()> await)
      : Send(std::move(send)), Await(std::move(await)) {}
  std::function<void(int sample)> Send;
  std::function<void()> Await;
  std::vector<pid_t> Relays;  // the processes that relay it, for its CPU per message
  std::vector<double> Us;
  double CpuPerMessageUs = 0;
};

std::string PrivateMessage(const std::string& to, int sample) {
  return "PRIVMSG " + to + " :" + Text + std::to_string(sample) + "\r\n";
}

std::string InstantMessage(int sample) { return "IM_IN:bob:F:" + std::string(Text) + std::to_string(sample); }

void AwaitLine(TReceiver& receiver, const std::string& part) {
  while (!Contains(receiver.Next(TUnit::Line), part)) {
  }
}

void AwaitFrame(TReceiver& receiver, const std::string& part) {
  while (!Contains(FlapText(receiver.Next(TUnit::Flap)), part)) {
  }
}

double Sample(TPath& path, int sample) {
  const double start = NowUs();
  path.Send(sample);
  path.Await();
  return NowUs() - start;
}

double CpuOf(const TPath& path) {
  double total = 0;
  for (const pid_t pid : path.Relays) total += CpuUs(pid);
  return total;
}

// rounds x perRound samples of each path; pauseMs between rounds; the first
// warmUp samples of each are dropped.
void Interleave(std::vector<TPath*> paths, int rounds, int perRound, int pauseMs, int warmUp) {
  std::vector<double> cpuBefore;
  for (const TPath* path : paths) cpuBefore.push_back(CpuOf(*path));
  int sample = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < perRound; ++i, ++sample) {
      for (std::size_t k = 0; k < paths.size(); ++k) {
        TPath& path = *paths[(k + static_cast<std::size_t>(sample)) % paths.size()];
        const double us = Sample(path, sample);
        if (sample >= warmUp) path.Us.push_back(us);
      }
    }
    if (pauseMs > 0) SleepMs(pauseMs);
  }
  for (std::size_t k = 0; k < paths.size(); ++k)
    paths[k]->CpuPerMessageUs = (CpuOf(*paths[k]) - cpuBefore[k]) / sample;
}

TRow RelayRow(const std::string& what, TPath& gateway, TPath& floor, TPath* anchor, const std::string& why,
              const std::string& how = "") {
  const double gw = Median(gateway.Us);
  const double fl = Median(floor.Us);
  TRow row;
  row.What = what;
  row.Measured = "gateway " + Fixed(gw, 1) + " us, floor " + Fixed(fl, 1) + " us (medians of " +
                 std::to_string(gateway.Us.size()) + how + "; CPU per message: gateway " +
                 Fixed(gateway.CpuPerMessageUs, 1) + " us, floor " + Fixed(floor.CpuPerMessageUs, 1) + " us" +
                 (anchor != nullptr ? ", ngIRCd " + Fixed(anchor->CpuPerMessageUs, 1) + " us" : "") + ")";
  row.Ratio = Times(gw / fl);
  row.Target = "at or below the anchor's ratio";
  if (anchor != nullptr) {
    const double an = Median(anchor->Us);
    row.Anchor = "ngIRCd " + Fixed(an, 1) + " us, " + Times(an / fl);
    row.Met = gw / fl <= an / fl ? "yes" : "no";
  } else {
    row.Anchor = why;
    row.Met = "-";
  }
  return row;
}

}  // namespace

std::vector<TRow> RelayRows(const TSettings& settings) {
  std::vector<std::unique_ptr<TGatewaySession>> gateways;
  std::vector<std::unique_ptr<TFloor>> floors;
  std::vector<std::unique_ptr<TIrcServerAnchor>> anchors;
  for (int copy = 0; copy < QuietCopies; ++copy) {
    gateways.push_back(std::make_unique<TGatewaySession>(settings.BinDir, settings.WorkDir));
    gateways.back()->ConnectIrc();
    gateways.back()->SignOn();
    floors.push_back(std::make_unique<TFloor>(settings.BinDir, settings.WorkDir, copy));
    anchors.push_back(std::make_unique<TIrcServerAnchor>(settings.WorkDir, copy));
  }
  const bool irc = std::all_of(anchors.begin(), anchors.end(), [](const auto& a) { return a->Available(); });
  const std::string why = anchors.front()->Available() ? "not every copy of ngircd started" : anchors.front()->Why();

  // IRC PRIVMSG to a buddy -> toc_send_im, the first IM after a quiet time:
  // the copy of a sample is its number modulo QuietCopies. The driver keeps
  // the server's rate level of each copy from the arrivals.
  std::vector<TServerRate> rates(QuietCopies);
  double slowestUs = 0;
  int gatewayCopy = 0;
  int floorCopy = 0;
  int anchorCopy = 0;
  double sentAt = 0;
  TPath toTocGateway(
      [&](int i) {
        gatewayCopy = i % QuietCopies;
        sentAt = NowUs();
        gateways[gatewayCopy]->SendIrc(PrivateMessage("bob-AIM", i));
      },
      [&] {
        AwaitFrame(gateways[gatewayCopy]->Toc(), "toc_send_im");
        const double now = NowUs();
        rates[gatewayCopy].Arrived(now);
        slowestUs = std::max(slowestUs, now - sentAt);
        if (now - sentAt > HeldUs) throw EWireError{"an IM after a quiet time waited in the queue"};
      });
  TPath toTocFloor(
      [&](int i) {
        floorCopy = i % QuietCopies;
        SendAll(floors[floorCopy]->Near(), PrivateMessage("bob-AIM", i));
      },
      [&] { floors[floorCopy]->Far().Next(TUnit::Line); });
  TPath toTocAnchor(
      [&](int i) {
        anchorCopy = i % QuietCopies;
        SendAll(anchors[anchorCopy]->First(), PrivateMessage("anchorb", i));
      },
      [&] { AwaitLine(anchors[anchorCopy]->SecondReceiver(), "PRIVMSG"); });
  for (int copy = 0; copy < QuietCopies; ++copy) {
    toTocGateway.Relays.push_back(gateways[copy]->Pid());
    toTocFloor.Relays.push_back(floors[copy]->Pid());
    toTocAnchor.Relays.push_back(anchors[copy]->Pid());
  }
  std::vector<TPath*> paths{&toTocGateway, &toTocFloor};
  if (irc) paths.push_back(&toTocAnchor);
  const int rounds = (settings.Quick ? 5 : 25) * QuietCopies;
  Interleave(paths, rounds, 1, QuietTurnMs, 2 * QuietCopies);
  const std::string quiet = "; each relay one of " + std::to_string(QuietCopies) + " copies in turn, quiet " +
                            Fixed(QuietCopies * QuietTurnMs / 1000.0, 1) +
                            " s before each sample; server's rate level at least " +
                            Fixed(std::min_element(rates.begin(), rates.end(), [](const auto& a, const auto& b) {
                                    return a.Lowest() < b.Lowest();
                                  })->Lowest(), 0) +
                            " of 6000; slowest gateway sample " + Fixed(slowestUs / 1000, 2) + " ms";

  // IM_IN -> IRC PRIVMSG: no queue in the gateway's road; back to back on the first copies.
  TGatewaySession& gateway = *gateways.front();
  TFloor& floor = *floors.front();
  TIrcServerAnchor& anchor = *anchors.front();
  std::uint16_t floorSequence = 0;
  TPath toIrcGateway([&](int i) { gateway.SendToc(gateway.TocFrame(InstantMessage(i))); },
                     [&] { AwaitLine(gateway.Irc(), " PRIVMSG "); });
  TPath toIrcFloor([&](int i) { SendAll(floor.FarFd(), FlapFrame(FlapData, InstantMessage(i), floorSequence)); },
                   [&] { floor.NearReceiver().Next(TUnit::Flap); });
  TPath toIrcAnchor([&](int i) { SendAll(anchor.Second(), PrivateMessage("anchora", i)); },
                    [&] { AwaitLine(anchor.FirstReceiver(), "PRIVMSG"); });
  toIrcGateway.Relays = {gateway.Pid()};
  toIrcFloor.Relays = {floor.Pid()};
  toIrcAnchor.Relays = {anchor.Pid()};
  std::vector<TPath*> back{&toIrcGateway, &toIrcFloor};
  if (irc) back.push_back(&toIrcAnchor);
  Interleave(back, 1, settings.Quick ? 1000 : 3000, 0, WarmUp);

  return {RelayRow("one-hop relay, IRC PRIVMSG -> toc_send_im, first IM after a quiet time, median over the floor",
                   toTocGateway, toTocFloor, irc ? &toTocAnchor : nullptr, why, quiet),
          RelayRow("one-hop relay, IM_IN -> IRC PRIVMSG, median over the floor", toIrcGateway, toIrcFloor,
                   irc ? &toIrcAnchor : nullptr, why)};
}

}  // namespace bench
