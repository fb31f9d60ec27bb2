// The TOC connection's four event handlers, the read loop that cuts frames
// out of FlapBuffer, and the sign-off.

#include <string>

#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/socket.h"
#include "state/gateway_state.h"
#include "toc/commands.h"
#include "toc/flap.h"
#include "toc/messages.h"

namespace toc {

namespace {

constexpr char ConnectedText[] = "Connected to: ";
constexpr char DisconnectedText[] = "Disconnected: ";
constexpr char NotConnectedTopic[] = "Not connected to AIM";
constexpr char WinsockErrorText[] = "Winsock Error: ";
constexpr std::int32_t SequenceSeedRange = 65534;

// Set while TocDataArrived's loop runs: a nested read event only adds its
// bytes, so that every frame is handled once and in order.
bool ReadLoopRunning = false;
std::uint32_t CloseCount = 0;

class TReadLoopGuard {
 public:
  TReadLoopGuard() { ReadLoopRunning = true; }
  ~TReadLoopGuard() { ReadLoopRunning = false; }
  TReadLoopGuard(const TReadLoopGuard&) = delete;
  TReadLoopGuard& operator=(const TReadLoopGuard&) = delete;
};

bool SocketOpen() { return gateway::TocSocket != nullptr && gateway::TocSocket->Active(); }

std::string PeerHostName() {
  return gateway::TocSocket != nullptr ? gateway::TocSocket->RemoteHost() : std::string();
}

void CloseSocket() {
  if (SocketOpen()) gateway::TocSocket->Close();
}

void HandleFrame(const TFlapHeader& header, const std::string& data) {
  if (header.Type == FlapSignon) {
    SendSignonReply();
  } else if (header.Type == FlapData) {
    HandleTocMessage(data, header.Sequence, header.Type, header.Length);
  }
}

}  // namespace

std::uint32_t ConnectionCloseCount() { return CloseCount; }

void SignOff() {
  state::SignedOn = false;
  state::FlapBuffer.clear();
  // A sign-on that ends before its completion must not be told as connected later.
  if (gateway::InitDoneTimer != nullptr) gateway::InitDoneTimer->SetEnabled(false);
  // The close runs TocDisconnected, and so this sign-off once more, before it returns.
  CloseSocket();
  for (std::int32_t i = 0; i <= state::BuddyLast && i < static_cast<std::int32_t>(state::BuddyTable.size());
       ++i) {
    if (state::IsOnline(state::BuddyTable[static_cast<std::size_t>(i)])) {
      irc::AnnounceBuddyPart(state::BuddyTable[static_cast<std::size_t>(i)].BuddyName);
    }
  }
  state::DeleteAllBuddies();
}

void TocConnected() {
  state::ServerBuddyList.clear();
  state::BuddyListLoaded = false;
  state::TocPaused = false;
  irc::GatewayNotice(ConnectedText + PeerHostName());
  state::FlapBuffer.clear();
  platform::Randomize();
  state::FlapSequence = 1 + platform::Random(SequenceSeedRange);
  SendToToc(FlapOpening);
}

void TocDataArrived() {
  if (gateway::TocSocket != nullptr) state::FlapBuffer += gateway::TocSocket->ReceiveText();
  if (ReadLoopRunning) return;
  TReadLoopGuard guard;

  // Every dispatch may run other handlers (a DISCONNECT, a nested read), so
  // FlapBuffer is looked at afresh after each one.
  for (;;) {
    platform::ProcessMessages();
    if (state::FlapBuffer.size() < FlapHeaderSize) return;
    const TFlapHeader header = ReadFlapHeader(state::FlapBuffer);

    if (header.Type == FlapSignoff) {
      // Acts on its header alone: its data is neither waited for nor read.
      CloseSocket();
      state::FlapBuffer.clear();
      platform::ProcessMessages();
      return;
    }

    const std::size_t frameSize = FlapHeaderSize + header.Length;
    if (state::FlapBuffer.size() < frameSize) return;
    const std::string data = state::FlapBuffer.substr(FlapHeaderSize, header.Length);
    state::FlapBuffer.erase(0, frameSize);

    const std::uint32_t closes = CloseCount;
    platform::ProcessMessages();
    // A frame whose connection ended during that dispatch is not acted on.
    if (CloseCount == closes) HandleFrame(header, data);
    platform::ProcessMessages();
    if (state::FlapBuffer.empty()) return;
  }
}

void TocDisconnected() {
  ++CloseCount;
  SignOff();
  irc::SetChannelTopic(NotConnectedTopic);
  irc::GatewayNotice(DisconnectedText + PeerHostName());
}

void TocSocketError(int errorCode, bool& handled) {
  irc::GatewayNotice(WinsockErrorText + std::to_string(errorCode));
  if (errorCode == platform::wsa::ConnectionAborted || errorCode == platform::wsa::ConnectionReset) {
    CloseSocket();
  }
  handled = true;
}

}  // namespace toc
