// The TOC connection's four event handlers and its timers, the read loop that
// cuts frames out of FlapBuffer, and the sign-off.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/socket.h"
#include "toc/commands.h"
#include "toc/flap.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr std::int32_t SequenceSeedRange = 65534;
// Taken frames are cut off the front of FlapBuffer in bulk, not one by one,
// so that a backlog of many frames costs linear time.
constexpr std::size_t CompactThreshold = 64 * 1024;
// Frames of this many bytes read in all since the last time, and freed memory
// goes back to the system MemoryReturnWait later. Not at once: the return
// walks the whole heap, and a burst of megabytes (a sign-on of 100,000
// buddies) would pay for it again at every megabyte, on a heap that grows.
constexpr std::size_t ReturnAfterBytes = 1024 * 1024;
// Its interval is the queue's to set, for the first waiting message's turn.
constexpr std::uint32_t ImQueueFirstWait = 1000;
constexpr char FrameMarker = '*';

// A timer of this object's own, stopped until its owner starts it.
std::unique_ptr<platform::TTimer> StoppedTimer(std::function<void()> tick) {
  auto timer = std::make_unique<platform::TTimer>(nullptr);
  timer->SetEnabled(false);
  timer->OnTimer = std::move(tick);
  return timer;
}

}  // namespace

TTocConnection::TTocConnection(platform::TClientSocket& socket)
    : Socket(socket),
      InitDoneTimer(StoppedTimer([this] { InitDoneTick(); })),
      AutoReplyTimer(StoppedTimer([this] { AutoReplyTick(); })),
      SignOnTimer(StoppedTimer([this] { SignOnWatchTick(); })),
      ImQueueTimer(StoppedTimer([this] { ImQueueTick(); })),
      ReaddTimer(StoppedTimer([this] { ReaddTick(); })),
      ReconnectTimer(StoppedTimer([this] { ReconnectTimerTick(); })),
      ProfileTimer(StoppedTimer([this] { ProfileTimerTick(); })),
      ProfileFetch(std::make_unique<THttpFetch>()),
      IdleTimer(StoppedTimer([this] { IdleTimerTick(); })),
      MemoryReturnTimer(StoppedTimer([this] { MemoryReturnTick(); })) {
  InitDoneTimer->SetInterval(InitDoneWait);
  AutoReplyTimer->SetInterval(AutoReplyPause);
  SignOnTimer->SetInterval(SignOnTimeout);
  ImQueueTimer->SetInterval(ImQueueFirstWait);
  ReaddTimer->SetInterval(ReaddWait);
  ProfileTimer->SetInterval(ProfileTimeout);
  MemoryReturnTimer->SetInterval(MemoryReturnWait);
  // No IRC client is there yet: the user counts as away from the gateway from the start.
  SetUserPresent(false);
  Socket.OnRead = [this] { TocDataArrived(); };
  Socket.OnConnect = [this] { TocConnected(); };
  Socket.OnDisconnect = [this] { TocDisconnected(); };
  Socket.OnError = [this](int errorCode, bool& handled) { TocSocketError(errorCode, handled); };
}

TTocConnection::~TTocConnection() {
  // The socket may outlive this object (its owner frees it later): no handler of ours may run then.
  Socket.OnRead = nullptr;
  Socket.OnConnect = nullptr;
  Socket.OnDisconnect = nullptr;
  Socket.OnError = nullptr;
  WipeSecret(HeldPassword);
  WipeSecret(RoastedPassword);
}

bool TTocConnection::InitDonePending() const { return InitDoneTimer->Enabled(); }

bool TTocConnection::AutoReplyHeld() const { return AutoReplyTimer->Enabled(); }

bool TTocConnection::SignOnWatchRunning() const { return SignOnTimer->Enabled(); }

bool TTocConnection::MemoryReturnPending() const { return MemoryReturnTimer->Enabled(); }

// Each tick first stops its own timer: a timer fires once per start.
void TTocConnection::InitDoneTick() {
  InitDoneTimer->SetEnabled(false);
  InitDone();
  if (Events != nullptr) Events->OnSignOnCompleted();
}

void TTocConnection::AutoReplyTick() { AutoReplyTimer->SetEnabled(false); }

void TTocConnection::SignOnWatchTick() {
  SignOnTimer->SetEnabled(false);
  SignOnTimedOut();
}

void TTocConnection::ImQueueTick() {
  ImQueueTimer->SetEnabled(false);
  SendDueIms(true);
}

void TTocConnection::MemoryReturnTick() {
  MemoryReturnTimer->SetEnabled(false);
  FlapBytesSinceReturn = 0;
  platform::ReturnFreeMemory();
}

bool TTocConnection::SocketOpen() const { return Socket.Active(); }

std::string TTocConnection::PeerHostName() const { return Socket.RemoteHost(); }

void TTocConnection::CloseSocket() {
  if (SocketOpen()) Socket.Close();
}

std::string_view TTocConnection::FlapUnread() const {
  return std::string_view(FlapBuffer).substr(std::min(FlapTaken, FlapBuffer.size()));
}

void TTocConnection::ClearFlapBuffer() {
  FlapBuffer.clear();
  FlapTaken = 0;
}

void TTocConnection::CompactFlapBuffer() {
  if (FlapTaken == 0) return;
  FlapBuffer.erase(0, std::min(FlapTaken, FlapBuffer.size()));
  FlapTaken = 0;
}

// After a backlog the buffer gives back what it no longer needs: a burst
// may have made it megabytes large once, and the reads that brought it
// left as much freed behind them.
void TTocConnection::ShrinkFlapBuffer() {
  CompactFlapBuffer();
  if (FlapBuffer.capacity() > 4 * CompactThreshold && FlapBuffer.size() < CompactThreshold) {
    std::string(FlapBuffer).swap(FlapBuffer);
  }
  // An enabled timer keeps its count: later reads do not put the return off.
  if (FlapBytesSinceReturn >= ReturnAfterBytes) MemoryReturnTimer->SetEnabled(true);
}

void TTocConnection::HandleFrame(const TFlapHeader& header, const std::string& data) {
  if (header.Type == FlapSignon) {
    SendSignonReply();
  } else if (header.Type == FlapData) {
    HandleTocMessage(data, header.Sequence, header.Type, header.Length);
  }
}

void TTocConnection::SignOff() {
  // The user's sign-off: nothing signs on again by itself after it.
  StopReconnecting();
  EndSession();
}

void TTocConnection::EndSession() {
  SignedOn = false;
  ClearFlapBuffer();
  StopSignOnWatch();
  // A sign-on that ends before its completion must not be told as connected later.
  InitDoneTimer->SetEnabled(false);
  // Nor does a SIGN_ON that waited go on; the frames behind it go with the connection.
  Readd = TReaddStep::None;
  ReaddTimer->SetEnabled(false);
  // What waits for a session that has ended is not sent to the next one.
  DiscardIms();
  FailAllProfiles("the connection to AIM has closed");
  // The close runs TocDisconnected, and so this sign-off once more, before it returns.
  CloseSocket();
  if (Events != nullptr) Events->OnSignedOff();
}

void TTocConnection::TocConnected() {
  ServerBuddyList.clear();
  BuddyListLoaded = false;
  StoredConfig = {};
  ConfigBytesNotKept = 0;
  ForgetKeptPrivacy();
  TocPaused = false;
  if (SignOnStep == TSignOnStep::Connecting) SignOnStep = TSignOnStep::WaitingForFlapSignon;
  if (Events != nullptr) Events->OnConnected(PeerHostName());
  ClearFlapBuffer();
  platform::Randomize();
  FlapSequence = 1 + platform::Random(SequenceSeedRange);
  SendToToc(FlapOpening);
}

// One read's bytes (at most one slice of the socket's) and the frames they
// complete; the rest of a burst waits in the kernel until the loop comes back.
void TTocConnection::TocDataArrived() {
  // Behind a SIGN_ON that waits, what the server sends waits too, untaken.
  if (ReaddPending()) return;
  ReadReceived();
}

void TTocConnection::ReadReceived() {
  FlapBuffer += Socket.ReceiveText();
  ReadFrames();
  ShrinkFlapBuffer();
}

void TTocConnection::ReadFrames() {
  // A handler may close the connection (which empties the buffer) or make
  // the frames behind it wait.
  while (!ReaddPending()) {
    const std::string_view unread = FlapUnread();
    if (unread.empty()) return;
    if (unread.front() != FrameMarker) {
      StreamBroken();
      return;
    }
    if (unread.size() < FlapHeaderSize) return;
    const TFlapHeader header = ReadFlapHeader(unread);

    if (header.Type == FlapSignoff) {
      // The server put this session off on purpose (a sign-on elsewhere, for
      // one): signing on again would only put the other one off in turn.
      if (ReconnectArmed) {
        StopReconnecting();
        if (Events != nullptr) Events->OnReconnectStopped(TReconnectStop::EndedByServer);
      }
      // Acts on its header alone: its data is neither waited for nor read.
      CloseSocket();
      ClearFlapBuffer();
      return;
    }

    const std::size_t frameSize = FlapHeaderSize + header.Length;
    if (unread.size() < frameSize) return;
    const std::string data(unread.substr(FlapHeaderSize, header.Length));
    FlapTaken += frameSize;
    FlapBytesSinceReturn += frameSize;
    if (FlapTaken >= CompactThreshold && FlapTaken * 2 >= FlapBuffer.size()) CompactFlapBuffer();
    HandleFrame(header, data);
  }
}

// A stream that has lost its framing cannot be read on: whatever follows
// would be taken for frames.
void TTocConnection::StreamBroken() {
  ClearFlapBuffer();
  if (Events != nullptr) Events->OnStreamBroken();
  CloseSocket();
}

void TTocConnection::TocDisconnected() {
  EndSession();
  if (Events != nullptr) Events->OnConnectionClosed(PeerHostName());
  ScheduleReconnect();
}

void TTocConnection::TocSocketError(int errorCode, bool& handled) {
  if (Events != nullptr) Events->OnSocketError(errorCode);
  if (errorCode == platform::wsa::ConnectionAborted || errorCode == platform::wsa::ConnectionReset) {
    CloseSocket();
  }
  handled = true;
  // An error that leaves a connect without a connection ends the sign-on:
  // refused, host not found, unreachable, timed out.
  if (SignOnStep == TSignOnStep::Connecting && !SocketOpen()) {
    StopSignOnWatch();
    if (Events != nullptr) Events->OnConnectFailed();
    ScheduleReconnect();
  }
}

std::string TTocConnection::ConnectedName() const { return ScreenName.empty() ? SignonName : ScreenName; }

std::string TTocConnection::Host() const { return Socket.Host(); }

std::int32_t TTocConnection::Port() const { return Socket.Port(); }

}  // namespace toc
