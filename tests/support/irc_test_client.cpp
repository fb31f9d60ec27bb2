#include "tests/support/irc_test_client.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/message_loop.h"

namespace support {

namespace {

constexpr char SyncToken[] = "irc-test-sync-";
constexpr char PongPrefix[] = ":PelmoTOC PONG PelmoTOC :";

}  // namespace

TIrcTestClient::TIrcTestClient() : FSocket(std::make_unique<platform::TClientSocket>(nullptr)) {
  FSocket->OnRead = [this] { Read(); };
  FSocket->OnDisconnect = [this] { FDisconnected = true; };
  FSocket->OnError = [this](int, bool& handled) {
    FDisconnected = true;
    handled = true;
  };
}

TIrcTestClient::~TIrcTestClient() {
  FSocket->OnRead = nullptr;
  FSocket->OnDisconnect = nullptr;
  FSocket->OnError = nullptr;
  FSocket->Close();
}

bool TIrcTestClient::Connect(std::int32_t port, std::uint32_t timeoutMs) {
  FDisconnected = false;
  FSocket->SetHost("127.0.0.1");
  FSocket->SetPort(port);
  FSocket->Open();
  return WaitFor([this] { return FSocket->Connected() || FDisconnected; }, timeoutMs) && FSocket->Connected();
}

void TIrcTestClient::Close() { FSocket->Close(); }

bool TIrcTestClient::Connected() const { return FSocket->Connected(); }

void TIrcTestClient::SendRaw(const std::string& bytes) { FSocket->SendText(bytes); }

void TIrcTestClient::SendLine(const std::string& line) { SendRaw(line + "\r\n"); }

bool TIrcTestClient::Register(const std::string& nick, std::uint32_t timeoutMs) {
  return SendAndSync("NICK " + nick + "\r\n", timeoutMs);
}

bool TIrcTestClient::Sync(std::uint32_t timeoutMs) { return SendAndSync("", timeoutMs); }

bool TIrcTestClient::SendAndSync(const std::string& bytes, std::uint32_t timeoutMs) {
  const std::string token = SyncToken + std::to_string(++FSyncCount);
  const std::string pong = PongPrefix + token;
  SendRaw(bytes + "PING " + token + "\r\n");
  if (!WaitForLine(pong, timeoutMs)) return false;
  const auto at = std::find(FLines.begin(), FLines.end(), pong);
  FTicks.erase(FTicks.begin() + (at - FLines.begin()));
  FLines.erase(at);
  return true;
}

void TIrcTestClient::ClearLines() {
  FLines.clear();
  FTicks.clear();
}

bool TIrcTestClient::HasLine(const std::string& line) const { return IndexOf(line) >= 0; }

std::size_t TIrcTestClient::CountLines(const std::string& line) const {
  return static_cast<std::size_t>(std::count(FLines.begin(), FLines.end(), line));
}

std::size_t TIrcTestClient::CountContaining(const std::string& part) const {
  return static_cast<std::size_t>(std::count_if(
      FLines.begin(), FLines.end(), [&part](const std::string& l) { return l.find(part) != std::string::npos; }));
}

std::int32_t TIrcTestClient::IndexOf(const std::string& line) const {
  const auto at = std::find(FLines.begin(), FLines.end(), line);
  return at == FLines.end() ? -1 : static_cast<std::int32_t>(at - FLines.begin());
}

bool TIrcTestClient::WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  return platform::RunUntil(done, timeoutMs);
}

bool TIrcTestClient::WaitForLine(const std::string& line, std::uint32_t timeoutMs) {
  return WaitFor([this, &line] { return HasLine(line); }, timeoutMs);
}

bool TIrcTestClient::WaitForLineContaining(const std::string& part, std::uint32_t timeoutMs) {
  return WaitFor([this, &part] { return CountContaining(part) > 0; }, timeoutMs);
}

bool TIrcTestClient::WaitForLineCount(std::size_t count, std::uint32_t timeoutMs) {
  return WaitFor([this, count] { return FLines.size() >= count; }, timeoutMs);
}

bool TIrcTestClient::WaitForDisconnect(std::uint32_t timeoutMs) {
  return WaitFor([this] { return FDisconnected || !FSocket->Active(); }, timeoutMs);
}

void TIrcTestClient::Read() {
  const std::string bytes = FSocket->ReceiveText();
  FReceived += bytes;
  FPartial += bytes;
  std::size_t start = 0;
  for (std::size_t lf = FPartial.find('\n'); lf != std::string::npos; lf = FPartial.find('\n', start)) {
    std::size_t end = lf;
    if (end > start && FPartial[end - 1] == '\r') --end;
    FLines.push_back(FPartial.substr(start, end - start));
    FTicks.push_back(platform::GetTickCount());
    start = lf + 1;
  }
  FPartial.erase(0, start);
}

TForeignPeer::TForeignPeer(const std::string& localAddress, std::int32_t port) {
  FStarted = FSocket.Bind(localAddress, 0) && FSocket.StartConnect(port);
  if (!FStarted) FSocket.Close();
}

TForeignPeer::~TForeignPeer() = default;

void TForeignPeer::Reset() {
  if (!FStarted || FClosed) return;
  FSocket.Reset();  // a zero linger time makes close send RST
  FClosed = true;
}

bool TForeignPeer::PollClosed() {
  if (!FStarted) return true;
  if (!FClosed && !FSocket.Receive(FReceived)) FClosed = true;
  return FClosed;
}

bool TForeignPeer::WaitForClose(std::uint32_t timeoutMs) {
  return platform::RunUntil([this] { return PollClosed(); }, timeoutMs);
}

}  // namespace support
