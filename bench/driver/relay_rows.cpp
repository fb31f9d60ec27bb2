// One message relayed by one hop, timed from its write at one socket to its
// arrival at the other: the gateway, the floor and the IRC server anchor take
// turns sample by sample, in a rotating order, so that a disturbance of the
// machine falls on all three alike.

#include <algorithm>
#include <functional>

#include "measurements.h"

namespace bench {

namespace {

constexpr int WarmUp = 50;
constexpr char Text[] = "hello there, this is sample ";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct TPath {
  TPath(std::function<void(int sample)> send, std::function<void()> await)
      : Send(std::move(send)), Await(std::move(await)) {}
  std::function<void(int sample)> Send;
  std::function<void()> Await;
  pid_t Relay = -1;  // the process that relays it, for its CPU per message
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

// rounds x perRound samples of each path; pauseMs between rounds.
void Interleave(std::vector<TPath*> paths, int rounds, int perRound, int pauseMs) {
  std::vector<double> cpuBefore;
  for (const TPath* path : paths) cpuBefore.push_back(CpuUs(path->Relay));
  int sample = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < perRound; ++i, ++sample) {
      for (std::size_t k = 0; k < paths.size(); ++k) {
        TPath& path = *paths[(k + static_cast<std::size_t>(sample)) % paths.size()];
        const double us = Sample(path, sample);
        if (sample >= WarmUp) path.Us.push_back(us);
      }
    }
    if (pauseMs > 0) SleepMs(pauseMs);
  }
  for (std::size_t k = 0; k < paths.size(); ++k)
    paths[k]->CpuPerMessageUs = (CpuUs(paths[k]->Relay) - cpuBefore[k]) / sample;
}

TRow RelayRow(const std::string& what, TPath& gateway, TPath& floor, TPath* anchor, const std::string& why) {
  const double gw = Median(gateway.Us);
  const double fl = Median(floor.Us);
  TRow row;
  row.What = what;
  row.Measured = "gateway " + Fixed(gw, 1) + " us, floor " + Fixed(fl, 1) + " us (medians of " +
                 std::to_string(gateway.Us.size()) + "; CPU per message: gateway " +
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
  TGatewaySession gateway(settings.BinDir, settings.WorkDir);
  gateway.ConnectIrc();
  gateway.SignOn();
  TFloor floor(settings.BinDir, settings.WorkDir);
  TIrcServerAnchor anchor(settings.WorkDir);
  TIrcServerAnchor* irc = anchor.Available() ? &anchor : nullptr;

  // IRC PRIVMSG to a buddy -> toc_send_im. Every such message starts a pacing
  // wait of a second in the gateway, and a message that comes meanwhile nests
  // inside it: rounds keep the nesting shallow, and the pause lets it unwind.
  TPath toTocGateway([&](int i) { gateway.SendIrc(PrivateMessage("bob-AIM", i)); },
                     [&] { AwaitFrame(gateway.Toc(), "toc_send_im"); });
  TPath toTocFloor([&](int i) { SendAll(floor.Near(), PrivateMessage("bob-AIM", i)); },
                   [&] { floor.Far().Next(TUnit::Line); });
  TPath toTocAnchor([&](int i) { SendAll(anchor.First(), PrivateMessage("anchorb", i)); },
                    [&] { AwaitLine(anchor.SecondReceiver(), "PRIVMSG"); });
  toTocGateway.Relay = gateway.Pid();
  toTocFloor.Relay = floor.Pid();
  toTocAnchor.Relay = anchor.Pid();
  std::vector<TPath*> paths{&toTocGateway, &toTocFloor};
  if (irc) paths.push_back(&toTocAnchor);
  const int rounds = settings.Quick ? 2 : 6;
  const int perRound = settings.Quick ? 150 : 300;
  Interleave(paths, rounds, perRound, 1500);

  // IM_IN -> IRC PRIVMSG: no wait in the gateway's road.
  std::uint16_t floorSequence = 0;
  TPath toIrcGateway([&](int i) { gateway.SendToc(gateway.TocFrame(InstantMessage(i))); },
                     [&] { AwaitLine(gateway.Irc(), " PRIVMSG "); });
  TPath toIrcFloor([&](int i) { SendAll(floor.FarFd(), FlapFrame(FlapData, InstantMessage(i), floorSequence)); },
                   [&] { floor.NearReceiver().Next(TUnit::Flap); });
  TPath toIrcAnchor([&](int i) { SendAll(anchor.Second(), PrivateMessage("anchora", i)); },
                    [&] { AwaitLine(anchor.FirstReceiver(), "PRIVMSG"); });
  toIrcGateway.Relay = gateway.Pid();
  toIrcFloor.Relay = floor.Pid();
  toIrcAnchor.Relay = anchor.Pid();
  std::vector<TPath*> back{&toIrcGateway, &toIrcFloor};
  if (irc) back.push_back(&toIrcAnchor);
  Interleave(back, 1, settings.Quick ? 1000 : 3000, 0);

  return {RelayRow("one-hop relay, IRC PRIVMSG -> toc_send_im, median over the floor", toTocGateway, toTocFloor,
                   irc ? &toTocAnchor : nullptr, anchor.Why()),
          RelayRow("one-hop relay, IM_IN -> IRC PRIVMSG, median over the floor", toIrcGateway, toIrcFloor,
                   irc ? &toIrcAnchor : nullptr, anchor.Why())};
}

}  // namespace bench
