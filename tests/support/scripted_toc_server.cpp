#include "tests/support/scripted_toc_server.h"
#include "tests/support/scripted_toc_words.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/clock.h"
#include "platform/error_box.h"
#include "platform/message_loop.h"
#include "testing/raw_socket.h"

namespace support {

namespace {

constexpr char Opening[] = "FLAPON\r\n\r\n";
constexpr std::size_t OpeningSize = sizeof Opening - 1;
constexpr std::size_t HeaderSize = 6;
constexpr std::uint8_t SignonType = 1;
constexpr std::uint8_t DataType = 2;
constexpr std::uint8_t SignoffType = 4;
constexpr char SendImCommand[] = "toc_send_im ";
constexpr char ChatSendCommand[] = "toc_chat_send ";
constexpr char AddBuddyCommand[] = "toc_add_buddy";
constexpr char RemoveBuddyCommand[] = "toc_remove_buddy";
constexpr char PermitCommand[] = "toc_add_permit";
constexpr char DenyCommand[] = "toc_add_deny";

std::uint8_t ByteAt(const std::string& bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

}  // namespace

TScriptedTocServer::TScriptedTocServer(bool sendSignonFrame, std::int32_t port)
    : FSendSignonFrame(sendSignonFrame), FServer(std::make_unique<platform::TServerSocket>(nullptr)) {
  // Port 0 lets the system choose a free one.
  FServer->SetPort(port);
  FServer->Open();
  FServer->OnAccept = [this](platform::TServerClientSocket& client) { Accept(client); };
  FServer->OnClientRead = [this](platform::TServerClientSocket& client) { Read(client); };
  FServer->OnClientDisconnect = [this](platform::TServerClientSocket& client) { Disconnected(client); };
  FServer->OnClientError = [](platform::TServerClientSocket&, int, bool& handled) { handled = true; };
}

TScriptedTocServer::~TScriptedTocServer() {
  if (FServer) {
    FServer->OnAccept = nullptr;
    FServer->OnClientRead = nullptr;
    FServer->OnClientDisconnect = nullptr;
  }
}

std::int32_t TScriptedTocServer::Port() const { return FServer->LocalPort(); }

bool TScriptedTocServer::ClientConnected() const { return FClient && FClient->Connected(); }

std::vector<std::string> TScriptedTocServer::CommandsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& command : FCommands) {
    if (command.compare(0, prefix.size(), prefix) == 0) found.push_back(command);
  }
  return found;
}

void TScriptedTocServer::ClearRecords() {
  FFrames.clear();
  FCommands.clear();
}

bool TScriptedTocServer::WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  return platform::RunUntil(done, timeoutMs);
}

bool TScriptedTocServer::WaitForConnection(std::uint32_t timeoutMs) {
  return WaitFor([this] { return OpeningReceived(); }, timeoutMs);
}

bool TScriptedTocServer::WaitForCommand(const std::string& prefix, std::uint32_t timeoutMs) {
  return WaitFor([this, &prefix] { return !CommandsStartingWith(prefix).empty(); }, timeoutMs);
}

bool TScriptedTocServer::WaitForCommandCount(std::size_t count, std::uint32_t timeoutMs) {
  return WaitFor([this, count] { return FCommands.size() >= count; }, timeoutMs);
}

bool TScriptedTocServer::WaitForDisconnect(std::uint32_t timeoutMs) {
  return WaitFor([this] { return !ClientConnected(); }, timeoutMs);
}

void TScriptedTocServer::ReplyTo(const std::string& prefix, std::vector<std::string> messages) {
  FReplies.emplace_back(prefix, std::move(messages));
}

void TScriptedTocServer::Accept(platform::TServerClientSocket& client) {
  if (ClientConnected()) {
    // One TOC session at a time; beside it, only HTTP requests (HttpRead).
    FHttpPeers.push_back({client.shared_from_this(), {}});
    return;
  }
  FClient = client.shared_from_this();
  FOpening = OpeningState::Waiting;
  FInput.clear();
  ++FAccepted;
  // Each session starts with a full rate level, an empty buddy list, and lets everybody in.
  FRateLevel = 6000;
  FRateLimited = false;
  FAnyIm = false;
  FPaused = false;
  ForgetSession();
}

void TScriptedTocServer::ForgetSession() {
  FPermitMode = false;
  FPermitList.clear();
  FDenyList.clear();
  FBuddies.clear();
}

void TScriptedTocServer::Read(platform::TServerClientSocket& client) {
  const std::string bytes = client.ReceiveText();
  if (HttpRead(client, bytes)) return;
  if (!FClient || &client != FClient.get()) return;
  if (FOpening == OpeningState::Bad) return;
  FInput += bytes;
  if (FOpening == OpeningState::Waiting) {
    if (FInput.size() < OpeningSize) {
      if (FInput != std::string(Opening, FInput.size())) FOpening = OpeningState::Bad;
      return;
    }
    if (FInput.compare(0, OpeningSize, Opening) != 0) {
      FOpening = OpeningState::Bad;
      return;
    }
    FInput.erase(0, OpeningSize);
    FOpening = OpeningState::Good;
    if (FSendSignonFrame) SendSignonFrame();
    if (OnOpened) OnOpened();
  }
  TakeFrames();
}

void TScriptedTocServer::TakeFrames() {
  while (FInput.size() >= HeaderSize) {
    const std::size_t length = (static_cast<std::size_t>(ByteAt(FInput, 4)) << 8) | ByteAt(FInput, 5);
    if (FInput.size() < HeaderSize + length) return;
    TRecordedFrame frame;
    frame.Type = ByteAt(FInput, 1);
    frame.Sequence = static_cast<std::uint16_t>((ByteAt(FInput, 2) << 8) | ByteAt(FInput, 3));
    frame.Data = FInput.substr(HeaderSize, length);
    FInput.erase(0, HeaderSize + length);
    FFrames.push_back(frame);
    if (frame.Type == DataType && FEnforceLimit && frame.Data.size() > CommandLimit) {
      FCommands.push_back(frame.Data.substr(0, frame.Data.size() - (frame.Data.back() == '\0' ? 1 : 0)));
      SendSignoffFrame(CommandLimitText);
      CloseConnection();
      return;
    }
    if (frame.Type == DataType) {
      std::string command = frame.Data;
      if (!command.empty() && command.back() == '\0') command.pop_back();
      FCommands.push_back(command);
      Command(command);
    }
  }
}

void TScriptedTocServer::Command(const std::string& command) {
  if (FPaused) return;
  const bool im = command.compare(0, sizeof SendImCommand - 1, SendImCommand) == 0;
  const bool chatLine = command.compare(0, sizeof ChatSendCommand - 1, ChatSendCommand) == 0;
  const bool delivered = !(im || chatLine) || PassRateLimit();
  if (im && delivered) FDelivered.push_back(command);
  Privacy(command);
  BuddyList(command);
  if (command.compare(0, sizeof AddBuddyCommand - 1, AddBuddyCommand) == 0) {
    for (const std::string& name : CommandWords(command.substr(sizeof AddBuddyCommand - 1))) {
      for (const auto& buddy : FOnlineBuddies) {
        if (ServerNormalName(buddy[0]) == ServerNormalName(name)) SendUpdateBuddy(buddy[0], true, buddy[1], buddy[2]);
      }
    }
  }
  for (const auto& [prefix, messages] : FReplies) {
    if (command.compare(0, prefix.size(), prefix) != 0) continue;
    for (const std::string& message : messages) SendMessage(message);
  }
  if (FEcho && im && delivered) {
    const std::string rest = command.substr(sizeof SendImCommand - 1);
    const std::size_t blank = rest.find(' ');
    if (blank != std::string::npos) {
      SendImIn(rest.substr(0, blank), false, Unquote(rest.substr(blank + 1)));
    }
  }
  if (delivered) ChatCommand(command);
  ServiceCommand(command);
  if (OnCommand) OnCommand(command);
}

bool TScriptedTocServer::PassRateLimit() {
  if (!FEnforceRate) return true;
  const std::uint32_t now = platform::GetTickCount();
  const std::int64_t gap = FAnyIm ? static_cast<std::uint32_t>(now - FLastIm) : 120000;
  FAnyIm = true;
  FLastIm = now;
  FRateLevel = std::min<std::int64_t>(6000, (FRateLevel * 19 + std::min<std::int64_t>(gap, 120000)) / 20);
  if (FRateLevel < 3000) {
    CloseConnection();
    return false;
  }
  if (FRateLimited && FRateLevel > 5100) FRateLimited = false;
  if (!FRateLimited && FRateLevel < 4000) FRateLimited = true;
  if (!FRateLimited) return true;
  ++FRateErrors;
  SendError("903");
  return false;
}

void TScriptedTocServer::Privacy(const std::string& command) {
  const bool permit = command.compare(0, sizeof PermitCommand - 1, PermitCommand) == 0;
  const bool deny = command.compare(0, sizeof DenyCommand - 1, DenyCommand) == 0;
  if (!permit && !deny) return;
  const std::vector<std::string> names = CommandWords(command.substr(permit ? sizeof PermitCommand - 1 : sizeof DenyCommand - 1));
  // Adding to the other mode's list switches to this mode first, with an empty list.
  if (permit && !FPermitMode) {
    FPermitMode = true;
    FPermitList.clear();
  } else if (deny && FPermitMode) {
    FPermitMode = false;
    FDenyList.clear();
  }
  for (const std::string& name : names) (permit ? FPermitList : FDenyList).push_back(ServerNormalName(name));
}

void TScriptedTocServer::BuddyList(const std::string& command) {
  const bool add = command.compare(0, sizeof AddBuddyCommand - 1, AddBuddyCommand) == 0;
  const bool remove = command.compare(0, sizeof RemoveBuddyCommand - 1, RemoveBuddyCommand) == 0;
  if (!add && !remove) return;
  const std::size_t wordLength = add ? sizeof AddBuddyCommand - 1 : sizeof RemoveBuddyCommand - 1;
  for (const std::string& name : CommandWords(command.substr(wordLength))) {
    const auto at = std::find(FBuddies.begin(), FBuddies.end(), ServerNormalName(name));
    if (add && at == FBuddies.end()) FBuddies.push_back(ServerNormalName(name));
    if (remove && at != FBuddies.end()) FBuddies.erase(at);
  }
}

bool TScriptedTocServer::HasBuddy(const std::string& name) const {
  return std::find(FBuddies.begin(), FBuddies.end(), ServerNormalName(name)) != FBuddies.end();
}

bool TScriptedTocServer::Allows(const std::string& name) const {
  const std::vector<std::string>& list = FPermitMode ? FPermitList : FDenyList;
  const bool listed = std::find(list.begin(), list.end(), ServerNormalName(name)) != list.end();
  return FPermitMode ? listed : !listed;
}

void TScriptedTocServer::SetBuddyOnline(const std::string& name, const std::string& signonTime,
                                        const std::string& userClass) {
  FOnlineBuddies.push_back({name, signonTime, userClass});
}

void TScriptedTocServer::SendEviled(const std::string& level, const std::string& name) {
  SendMessage("EVILED:" + level + ":" + name);
}

void TScriptedTocServer::Disconnected(platform::TServerClientSocket& client) {
  std::erase_if(FHttpPeers, [&client](const THttpPeer& peer) { return peer.Socket.get() == &client; });
  if (!FClient || &client != FClient.get()) return;
  ++FDisconnects;
  FClient.reset();
  if (OnClosed) OnClosed();
}

void TScriptedTocServer::WritePiece(const std::string& bytes) {
  if (FClient) FClient->SendText(bytes);
}

void TScriptedTocServer::SendRaw(const std::string& bytes) {
  if (!ClientConnected()) return;
  if (FPieces.empty()) {
    WritePiece(bytes);
    return;
  }
  std::size_t at = 0;
  std::size_t piece = 0;
  while (at < bytes.size() && ClientConnected()) {
    const std::size_t size = std::max<std::size_t>(1, FPieces[std::min(piece, FPieces.size() - 1)]);
    WritePiece(bytes.substr(at, size));
    at += size;
    ++piece;
    // Lets the gateway read this piece on its own before the next one comes.
    platform::ProcessMessages();
  }
}

std::string TScriptedTocServer::BuildFrame(std::uint8_t type, const std::string& data) {
  ++FSequence;
  std::string frame;
  frame.push_back('*');
  frame.push_back(static_cast<char>(type));
  frame.push_back(static_cast<char>(FSequence >> 8));
  frame.push_back(static_cast<char>(FSequence & 0xFF));
  frame.push_back(static_cast<char>((data.size() >> 8) & 0xFF));
  frame.push_back(static_cast<char>(data.size() & 0xFF));
  return frame + data;
}

void TScriptedTocServer::SendFrame(std::uint8_t type, const std::string& data) {
  SendRaw(BuildFrame(type, data));
}

void TScriptedTocServer::SendMessage(const std::string& message) { SendFrame(DataType, message); }

void TScriptedTocServer::SendSignonFrame() { SendFrame(SignonType, std::string("\0\0\0\1", 4)); }

void TScriptedTocServer::SendSignOn(const std::string& version) {
  if (FPaused) {
    // The session resumes on another server, which knows none of what the client gave before.
    FPaused = false;
    ForgetSession();
  }
  SendMessage("SIGN_ON:" + version);
}

void TScriptedTocServer::SendConfig(const std::string& config) { SendMessage("CONFIG:" + config); }

void TScriptedTocServer::SendNick(const std::string& nick) { SendMessage("NICK:" + nick); }

void TScriptedTocServer::SendUpdateBuddy(const std::string& name, bool online, const std::string& signonTime,
                                         const std::string& userClass, const std::string& warning,
                                         const std::string& idle) {
  SendMessage("UPDATE_BUDDY:" + name + ":" + (online ? "T" : "F") + ":" + warning + ":" + signonTime + ":" +
              idle + ":" + userClass);
}

void TScriptedTocServer::SendImIn(const std::string& sender, bool autoResponse, const std::string& html) {
  SendMessage("IM_IN:" + sender + ":" + (autoResponse ? "T" : "F") + ":" + html);
}

void TScriptedTocServer::SendPause() {
  SendMessage("PAUSE");
  FPaused = true;
}

void TScriptedTocServer::SendError(const std::string& code, const std::string& argument) {
  SendMessage("ERROR:" + code + (argument.empty() ? "" : ":" + argument));
}

void TScriptedTocServer::SendSignoffFrame(const std::string& data) { SendFrame(SignoffType, data); }

std::string TScriptedTocServer::Unquote(const std::string& quoted) {
  std::string text = quoted;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    plain.push_back(text[i]);
  }
  return plain;
}

void TScriptedTocServer::CloseConnection() {
  if (FClient) FClient->Close();
}

void TScriptedTocServer::ResetConnection() {
  if (!ClientConnected()) return;
  // A close with a zero linger time sends RST instead of FIN.
  systemtest::ResetOnClose(Port());
  FClient->Close();
}

}  // namespace support
