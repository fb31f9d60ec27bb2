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
  std::function<void(int sample)> Send;
  std::function<void()> Await;
  std::vector<double> Us;
};

double Sample(TPath& path, int sample) {
  const double start = NowUs();
  path.Send(sample);
  path.Await();
  return NowUs() - start;
}

// rounds x perRound samples of each path; pauseMs between rounds.
void Interleave(std::vector<TPath*> paths, int rounds, int perRound, int pauseMs) {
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
}

TRow RelayRow(const std::string& what, TPath& gateway, TPath& floor, TPath* anchor, const std::string& why) {
  const double gw = Median(gateway.Us);
  const double fl = Median(floor.Us);
  TRow row;
  row.What = what;
  row.Measured = "gateway " + Fixed(gw, 1) + " us, floor " + Fixed(fl, 1) + " us (medians of " +
                 std::to_string(gateway.Us.size()) + ")";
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
  TPath toTocGateway{[&](int i) { gateway.SendIrc("PRIVMSG bob-AIM :" + std::string(Text) + std::to_string(i) + "\r\n"); },
                     [&] {
                       while (!Contains(FlapText(gateway.Toc().Next(TUnit::Flap)), "toc_send_im")) {
                       }
                     },
                     {}};
  TPath toTocFloor{[&](int i) { SendAll(floor.Near(), "PRIVMSG bob-AIM :" + std::string(Text) + std::to_string(i) + "\r\n"); },
                   [&] { floor.Far().Next(TUnit::Line); },
                   {}};
  TPath toTocAnchor{[&](int i) { SendAll(anchor.First(), "PRIVMSG anchorb :" + std::string(Text) + std::to_string(i) + "\r\n"); },
                    [&] {
                      while (!Contains(anchor.SecondReceiver().Next(TUnit::Line), "PRIVMSG")) {
                      }
                    },
                    {}};
  std::vector<TPath*> paths{&toTocGateway, &toTocFloor};
  if (irc) paths.push_back(&toTocAnchor);
  const int rounds = settings.Quick ? 2 : 6;
  const int perRound = settings.Quick ? 150 : 300;
  Interleave(paths, rounds, perRound, 1500);

  // IM_IN -> IRC PRIVMSG: no wait in the gateway's road.
  TPath toIrcGateway{[&](int i) { gateway.SendToc(gateway.TocFrame("IM_IN:bob:F:" + std::string(Text) + std::to_string(i))); },
                     [&] {
                       while (!Contains(gateway.Irc().Next(TUnit::Line), " PRIVMSG ")) {
                       }
                     },
                     {}};
  std::uint16_t floorSequence = 0;
  TPath toIrcFloor{[&](int i) {
                     SendAll(floor.FarFd(),
                             FlapFrame(FlapData, "IM_IN:bob:F:" + std::string(Text) + std::to_string(i), floorSequence));
                   },
                   [&] { floor.NearReceiver().Next(TUnit::Flap); },
                   {}};
  TPath toIrcAnchor{[&](int i) { SendAll(anchor.Second(), "PRIVMSG anchora :" + std::string(Text) + std::to_string(i) + "\r\n"); },
                    [&] {
                      while (!Contains(anchor.FirstReceiver().Next(TUnit::Line), "PRIVMSG")) {
                      }
                    },
                    {}};
  std::vector<TPath*> back{&toIrcGateway, &toIrcFloor};
  if (irc) back.push_back(&toIrcAnchor);
  Interleave(back, 1, settings.Quick ? 1000 : 3000, 0);

  return {RelayRow("one-hop relay, IRC PRIVMSG -> toc_send_im, median over the floor", toTocGateway, toTocFloor,
                   irc ? &toTocAnchor : nullptr, anchor.Why()),
          RelayRow("one-hop relay, IM_IN -> IRC PRIVMSG, median over the floor", toIrcGateway, toIrcFloor,
                   irc ? &toIrcAnchor : nullptr, anchor.Why())};
}

}  // namespace bench
