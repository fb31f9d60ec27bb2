// Any bytes from the IRC client as they arrive: through a real loopback
// connection, in reads whose sizes the input chooses (runs of one byte too,
// so that lines pass the line limit), into the session's line assembly and
// on to the command handling. Each input ends with a PING that must be
// answered while the connection lives, so every byte was handled before the
// next input begins.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "fuzz/fuzz_gateway.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/socket.h"

namespace {

constexpr std::size_t MaxStream = 1024 * 1024;
constexpr std::size_t MaxRun = 200 * 1024;
constexpr std::size_t MaxRead = 1024;
constexpr std::uint32_t WaitMs = 60000;  // on the test clock, so a wait that cannot end costs no real time

// The test clock jumps as soon as no socket is ready, but on a busy machine
// loopback bytes can take a moment to become readable: a wait that ended
// without its answer is given real time before it counts as a failure.
constexpr std::uint32_t RealGraceMs = 1000;

bool RunUntilAnswered(const std::function<bool()>& done) {
  if (platform::RunUntil(done, WaitMs)) return true;
  platform::SetTestClockGrace(RealGraceMs);
  const bool answered = platform::RunUntil(done, WaitMs);
  platform::SetTestClockGrace(0);
  return answered;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "irc_stream_fuzz: %s\n", what);
  std::abort();
}

// One listener and one client connection for the whole run: a connection per
// input would leave the system a closed socket per input to wait out.
struct TLink {
  TLink() {
    Listener.SetBindAddress("127.0.0.1");
    Listener.SetPort(0);
    Listener.Open();
  }

  // A connection that the session of this input takes as its client.
  void Attach(irc::TIrcSession& session) {
    if (Peer == nullptr || !Peer->Connected()) {
      Peer = std::make_unique<platform::TClientSocket>(nullptr);
      Peer->OnRead = [this] { Replies += Peer->ReceiveText(); };
      Peer->SetHost("127.0.0.1");
      Peer->SetPort(Listener.LocalPort());
      Peer->Open();
      Check(RunUntilAnswered([&] { return Peer->Connected() && session.ClientConnected(); }),
            "the client connection did not come up");
    } else {
      const auto connections = Listener.Connections();
      Check(!connections.empty(), "the live connection has no server side");
      session.IrcClientAccepted(*connections.back());
    }
    Replies.clear();
  }

  platform::TServerSocket Listener{nullptr};
  std::unique_ptr<platform::TClientSocket> Peer;
  std::string Replies;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartClockOnce();
  static TLink* link = new TLink();  // never freed: it lives as long as the run
  fuzz::TFuzzGateway gateway(link->Listener);
  // Each read event counted, so that each piece below is a read of its own.
  std::uint64_t reads = 0;
  const auto sessionRead = link->Listener.OnClientRead;
  link->Listener.OnClientRead = [&](platform::TServerClientSocket& client) {
    ++reads;
    sessionRead(client);
  };
  link->Attach(gateway.Irc);
  gateway.Irc.HandleClientLine("NICK alice");

  FuzzedDataProvider input(data, size);
  std::size_t sent = 0;
  while (input.remaining_bytes() > 0 && sent < MaxStream && link->Peer->Connected()) {
    std::string piece;
    if (input.ConsumeIntegralInRange(0, 7) == 0) {
      const char byte = input.ConsumeIntegral<char>();
      piece.assign(input.ConsumeIntegralInRange<std::size_t>(1, MaxRun), byte);
    } else {
      piece = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(1, MaxRead));
    }
    if (piece.empty()) break;
    sent += piece.size();
    const std::uint64_t before = reads;
    link->Peer->SendText(piece);
    platform::RunUntil([&] { return reads > before || !link->Peer->Connected(); }, WaitMs);
  }

  // A PING after whatever came, answered unless the connection has ended.
  static std::uint64_t syncs = 0;
  const std::string token = "fuzz-sync-" + std::to_string(++syncs);
  link->Peer->SendText("\r\nPING " + token + "\r\n");
  const std::string pong = ":PelmoTOC PONG PelmoTOC :" + token + "\r\n";
  const bool done =
      RunUntilAnswered([&] { return link->Replies.find(pong) != std::string::npos || !link->Peer->Connected(); });
  Check(done, "the PING after the input was not answered");
  // What the session held stays within its bound.
  Check(gateway.Irc.ReceivedBytes() <= irc::TIrcSession::LineLimit + 1,
        "the receive buffer passed the line limit");
  link->Listener.OnClientRead = sessionRead;
  return 0;
}
