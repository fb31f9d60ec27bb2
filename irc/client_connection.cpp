// The IRC client's connection: who may connect, and how its bytes become the
// lines that HandleClientLine gets.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "irc/irc_session.h"
#include "platform/memory.h"
#include "platform/message_loop.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char LoopbackAddress[] = "127.0.0.1";
constexpr char UnauthorizedText[] = "NOTE: Unauthorized IRC server connection attempt from: ";
constexpr char RepeatedText[] = " more times within ";
constexpr char SecondsText[] = " seconds)";
constexpr char LineTooLongText[] =
    "NOTE: A line from your IRC client was longer than 65536 bytes and was dropped.";
// Peers counted at once within a window; one beyond them is told each time.
constexpr std::size_t RefusalAddressLimit = 16;
// Taken lines are cut off the front of ReceiveBuffer in bulk, not one by one,
// so that a read of many lines costs linear time.
constexpr std::size_t CompactThreshold = 64 * 1024;
// A buffer that a long line made large gives its memory back once it is small again.
constexpr std::size_t ShrinkCapacity = 4 * CompactThreshold;
// The rejoin follows strictly more than 250 ms after the PART's confirmation.
constexpr std::uint32_t RejoinWait = 250 + 1;

// A line's length counts its bytes before the LF, a CR right before the LF not included.
bool TooLong(std::size_t length, bool endsInCr) { return length - (endsInCr ? 1 : 0) > TIrcSession::LineLimit; }

}  // namespace

TIrcSession::TIrcSession(platform::TServerSocket& server) : Server(server) {
  // Only the local client may connect, and no other machine reaches the port
  // at all; other loopback addresses still reach the accept check below.
  Server.SetBindAddress(LoopbackAddress);
  RefusalTimer = std::make_unique<platform::TTimer>(nullptr);
  RefusalTimer->SetEnabled(false);
  RefusalTimer->SetInterval(RefusalWindow);
  RefusalTimer->OnTimer = [this] { RefusalWindowTick(); };
  RejoinTimer = std::make_unique<platform::TTimer>(nullptr);
  RejoinTimer->SetEnabled(false);
  RejoinTimer->SetInterval(RejoinWait);
  RejoinTimer->OnTimer = [this] { RejoinTick(); };
  Server.OnClientRead = [this](platform::TServerClientSocket& client) { IrcClientRead(client); };
  Server.OnClientDisconnect = [this](platform::TServerClientSocket& client) { IrcClientDisconnected(client); };
  Server.OnAccept = [this](platform::TServerClientSocket& client) { IrcClientAccepted(client); };
  // An error on the client's connection counts as its disconnect, not as an error box.
  Server.OnClientError = [this](platform::TServerClientSocket& client, int errorCode, bool& handled) {
    IrcClientError(client, errorCode, handled);
  };
  FlushHook = platform::AddFlushHook([this] { FlushClientOutput(); });
}

TIrcSession::~TIrcSession() {
  platform::RemoveFlushHook(FlushHook);
  FlushClientOutput();
  // The listener may outlive this object (its owner frees it later): no handler of ours may run then.
  Server.OnAccept = nullptr;
  Server.OnClientRead = nullptr;
  Server.OnClientDisconnect = nullptr;
  Server.OnClientError = nullptr;
}

bool TIrcSession::IsClient(const platform::TServerClientSocket& socket) const {
  const auto client = Client.lock();
  return client != nullptr && client.get() == &socket;
}

void TIrcSession::ClearReceiveBuffer() {
  ReceiveBuffer.clear();
  ReceiveTaken = 0;
  ReceiveScanned = 0;
  ReceiveTail = 0;
  DroppingLine = false;
}

void TIrcSession::CompactReceiveBuffer() {
  if (ReceiveTaken == 0) return;
  ReceiveBuffer.erase(0, ReceiveTaken);
  ReceiveScanned = ReceiveScanned > ReceiveTaken ? ReceiveScanned - ReceiveTaken : 0;
  ReceiveTail = ReceiveTail > ReceiveTaken ? ReceiveTail - ReceiveTaken : 0;
  ReceiveTaken = 0;
}

void TIrcSession::ShrinkReceiveBuffer() {
  CompactReceiveBuffer();
  if (ReceiveBuffer.capacity() <= ShrinkCapacity || ReceiveBuffer.size() >= CompactThreshold) return;
  std::string(ReceiveBuffer).swap(ReceiveBuffer);
  platform::ReturnFreeMemory();
}

// Appends a read's bytes; a line that waits for its LF never holds more than
// LineLimit bytes: past that it is dropped, and its rest with it as it comes.
void TIrcSession::AppendReceived(const std::string& bytes) {
  std::string_view rest(bytes);
  if (DroppingLine) {
    const std::size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) return;
    rest.remove_prefix(lf + 1);
    DroppingLine = false;
  }
  const std::size_t lastLf = rest.rfind('\n');
  if (lastLf != std::string_view::npos) ReceiveTail = ReceiveBuffer.size() + lastLf + 1;
  ReceiveBuffer.append(rest);
  if (TooLong(ReceiveBuffer.size() - ReceiveTail, !ReceiveBuffer.empty() && ReceiveBuffer.back() == '\r')) {
    ReceiveBuffer.resize(ReceiveTail);
    ReceiveScanned = std::min(ReceiveScanned, ReceiveTail);
    DroppingLine = true;
    TellLineTooLong();
  }
}

void TIrcSession::TellLineTooLong() { GatewayNotice(LineTooLongText); }

// Position of the first LF that waits, or npos; remembers how far it looked.
std::size_t TIrcSession::NextLineEnd() {
  const std::size_t from = std::max(ReceiveTaken, ReceiveScanned);
  const std::size_t lf = ReceiveBuffer.find('\n', from);
  ReceiveScanned = lf == std::string::npos ? ReceiveBuffer.size() : lf;
  return lf;
}

// Takes the text through the first LF out of the buffer, every CR and LF
// removed; a line longer than LineLimit is taken out and not handed on.
TIrcSession::TTaken TIrcSession::TakeLine(std::string& line) {
  const std::size_t lf = NextLineEnd();
  if (lf == std::string::npos) return TTaken::None;
  const bool tooLong = TooLong(lf - ReceiveTaken, lf > ReceiveTaken && ReceiveBuffer[lf - 1] == '\r');
  if (!tooLong) line.assign(ReceiveBuffer, ReceiveTaken, lf + 1 - ReceiveTaken);
  ReceiveTaken = lf + 1;
  ReceiveScanned = ReceiveTaken;
  if (ReceiveTaken >= CompactThreshold && ReceiveTaken * 2 >= ReceiveBuffer.size()) CompactReceiveBuffer();
  if (tooLong) return TTaken::TooLong;
  line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
             line.end());
  return TTaken::Line;
}

std::shared_ptr<platform::TServerClientSocket> TIrcSession::ConnectedClient() const {
  auto client = Client.lock();
  if (client != nullptr && client->Connected() && Admitted) return client;
  return nullptr;
}

bool TIrcSession::ClientConnected() const { return ConnectedClient() != nullptr; }

void TIrcSession::CloseClient() {
  // What was written before the close goes before it.
  FlushClientOutput();
  if (const auto client = ConnectedClient()) client->Close();
}

void TIrcSession::IrcClientAccepted(platform::TServerClientSocket& client) {
  const std::string address = client.RemoteAddress();
  if (address != LoopbackAddress) {
    // The user hears of it; the refused peer is sent nothing.
    RefusePeer(address);
    client.Close();
    return;
  }
  if (ClientConnected()) {
    client.Close();
    return;
  }
  // One that has not given its password yet makes way for the newcomer.
  ForgetUnadmitted();
  Client = client.weak_from_this();
  Admitted = !RequirePassword;
  client.SetWriteLimit(WriteLimit);
  ClientWritten = 0;
  ReplayRanges.clear();
  ShownMembers.Clear();
  if (Admitted) ClientNick.clear();
  ChatChannels.clear();
  // A line the last client left half-sent is not the start of this one's first.
  ClearReceiveBuffer();
  RejoinTimer->SetEnabled(false);
  Negotiating = false;
  PendingNick.clear();
  PendingWhois.clear();
  Capabilities = 0;
}

// One read's bytes (at most one slice of the socket's) and the lines they
// complete; the rest of a burst waits in the kernel until the loop comes back.
void TIrcSession::IrcClientRead(platform::TServerClientSocket& client) {
  // Bytes of a refused connection are nobody's lines.
  if (!IsClient(client)) {
    client.ReceiveText();
    return;
  }
  // While a rejoin waits, what the client sends next waits with it, untaken.
  if (RejoinPending()) return;
  AppendReceived(client.ReceiveText());
  HandleReceivedLines();
}

void TIrcSession::HandleReceivedLines() {
  std::string line;
  while (!RejoinPending()) {
    const TTaken taken = TakeLine(line);
    if (taken == TTaken::None) break;
    if (taken == TTaken::TooLong) {
      TellLineTooLong();
      continue;
    }
    // A client that has not given its password is not the user at the keyboard.
    if (!PresenceTold && Admitted && Events != nullptr) {
      PresenceTold = true;
      Events->OnClientPresent(true);
    }
    HandleClientLine(line);
  }
  ShrinkReceiveBuffer();
}

bool TIrcSession::RejoinPending() const { return RejoinTimer->Enabled(); }

void TIrcSession::StartRejoin() {
  RejoinTimer->SetEnabled(false);
  RejoinTimer->SetEnabled(true);
}

// A PART of the channel the client sent before the rejoin (the lines that
// wait at its front) is answered by that same rejoin: the user parted once
// and is brought back once, whatever a key held down or a script sent.
void TIrcSession::RejoinTick() {
  RejoinTimer->SetEnabled(false);
  const auto client = ConnectedClient();
  if (client == nullptr) return;
  // What the socket held back for the session, then what came after it.
  AppendReceived(client->ReceiveText());
  AppendReceived(client->ReceiveText());
  std::string line;
  TTaken taken = TakeLine(line);
  while (taken == TTaken::Line && IsContactListPart(line)) taken = TakeLine(line);
  JoinContactList();
  if (taken == TTaken::TooLong) TellLineTooLong();
  if (taken == TTaken::Line) HandleClientLine(line);
  HandleReceivedLines();
}

void TIrcSession::IrcClientDisconnected(platform::TServerClientSocket& client) {
  // The TOC side and the gateway state stay as they are; lines go to playback.
  if (IsClient(client)) ClientLost(client, "");
}

void TIrcSession::IrcClientError(platform::TServerClientSocket& client, int errorCode, bool& handled) {
  static_cast<void>(errorCode);
  handled = true;
  if (IsClient(client)) ClientLost(client, "");
  client.Close();
}

// A first refusal from an address is told at once; its repeats within the
// window are told as one line with their count when the window ends.
void TIrcSession::RefusePeer(const std::string& address) {
  for (TRefusal& refusal : Refusals) {
    if (refusal.Address == address) {
      ++refusal.Repeats;
      return;
    }
  }
  GatewayNotice(UnauthorizedText + address);
  if (Refusals.size() < RefusalAddressLimit) Refusals.push_back(TRefusal{address, 0});
  RefusalTimer->SetEnabled(true);
}

void TIrcSession::RefusalWindowTick() {
  RefusalTimer->SetEnabled(false);
  std::vector<TRefusal> ended;
  ended.swap(Refusals);
  for (const TRefusal& refusal : ended) {
    if (refusal.Repeats == 0) continue;
    GatewayNotice(UnauthorizedText + refusal.Address + " (" + std::to_string(refusal.Repeats) + RepeatedText +
                  std::to_string(RefusalWindow / 1000) + SecondsText);
  }
}

}  // namespace irc
