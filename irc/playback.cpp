// The playback buffer: lines kept while no IRC client is connected, stamped
// with their time of arrival, and handed over at the next join of the channel.
// It keeps at most PlaybackLineLimit entries and PlaybackByteLimit bytes, the
// oldest going first; the lines a failed connection did not send come back here.

#include <string>
#include <utility>

#include "irc/irc_session.h"
#include "platform/clock.h"

namespace irc {

namespace {

constexpr char StampStart[] = " [Recvd:";
constexpr char StampEnd[] = "]";
constexpr char StampedCommand[] = "PRIVMSG ";
constexpr std::size_t EntryLimit = 255;
constexpr char LineEnd[] = "\r\n";
constexpr char WelcomeBackText[] = "Welcome back, heres what happened while you were disconnected:";
constexpr char EndOfPlaybackText[] = "End of playback.";
constexpr char DroppedStart[] = "NOTE: ";
constexpr char DroppedEnd[] = " older lines were dropped to keep the playback buffer within its bounds.";
// Stored lines go out in writes of about this size, not one write per line.
constexpr std::size_t ReplayChunk = 64 * 1024;

bool IsPrivmsgLine(const std::string& line) {
  const std::size_t blank = line.find(' ');
  const std::size_t command = blank == std::string::npos ? 0 : blank + 1;
  return line.compare(command, sizeof StampedCommand - 1, StampedCommand) == 0;
}

}  // namespace

void TIrcSession::StorePlayback(const std::string& line) {
  std::string entry = line;
  if (IsPrivmsgLine(entry)) {
    std::size_t at = entry.find('\r');
    if (at == std::string::npos) at = entry.size();
    // In a CTCP action the stamp goes inside, before the closing \001.
    if (entry.find('\001') != std::string::npos && at > 0) --at;
    entry.insert(at, StampStart + platform::LocalTimeText() + StampEnd);
  }
  KeepEntry(std::move(entry));
}

void TIrcSession::KeepEntry(std::string entry) {
  // A cut entry keeps its line end, so a replay never runs two lines together.
  if (entry.size() > EntryLimit) {
    entry.resize(EntryLimit - 2);
    entry += LineEnd;
  }
  // The buffer may have been emptied behind this count's back.
  if (PlaybackBuffer.empty()) PlaybackBytes = 0;
  PlaybackBytes += entry.size();
  PlaybackBuffer.push_back(std::move(entry));
  while (PlaybackBuffer.size() > PlaybackLineLimit || PlaybackBytes > PlaybackByteLimit) {
    PlaybackBytes -= std::min(PlaybackBytes, PlaybackBuffer.front().size());
    PlaybackBuffer.pop_front();
    ++PlaybackDropped;
  }
}

void TIrcSession::ReplayPlayback() {
  if (PlaybackBuffer.empty()) return;
  // With no client to take them (it left during a wait), the lines stay kept.
  const auto client = ConnectedClient();
  if (client == nullptr) return;

  GatewayNotice(WelcomeBackText);
  if (PlaybackDropped > 0 && IsClient(*client)) {
    GatewayNotice(DroppedStart + std::to_string(PlaybackDropped) + DroppedEnd);
  }
  std::deque<std::string> entries;
  entries.swap(PlaybackBuffer);
  PlaybackBytes = 0;
  PlaybackDropped = 0;

  std::uint64_t bytes = 0;
  for (const std::string& entry : entries) bytes += entry.size();
  // The replay is a burst the size of the buffer's bound, which the user asked
  // for by joining: it does not count against the connection's write limit.
  if (client->WriteLimit() > 0) client->SetWriteLimit(client->WriteLimit() + static_cast<std::size_t>(bytes));
  ReplayRanges.emplace_back(ClientWritten, ClientWritten + bytes);

  std::string chunk;
  while (!entries.empty() && IsClient(*client)) {
    chunk += entries.front();
    entries.pop_front();
    if (chunk.size() >= ReplayChunk || entries.empty()) {
      WriteToClient(*client, chunk);
      chunk.clear();
    }
  }
  // A connection that failed on the way: what it was not given is kept as it was.
  for (std::string& entry : entries) KeepEntry(std::move(entry));
  GatewayNotice(EndOfPlaybackText);
}

void TIrcSession::WriteToClient(platform::TServerClientSocket& client, const std::string& bytes) {
  if (bytes.empty()) return;
  if (client.SendText(bytes) == 0) {
    ClientLost(client, bytes);
    return;
  }
  ClientWritten += bytes.size();
}

void TIrcSession::ClientLost(platform::TServerClientSocket& client, const std::string& refused) {
  const std::string unsent = client.TakeUnsent();
  const std::uint64_t start = ClientWritten - std::min<std::uint64_t>(ClientWritten, unsent.size());
  // From now on every line goes to playback, until the next client registers.
  Client.reset();
  KeepUnsentLines(unsent, start);
  KeepUnsentLines(refused, ClientWritten);
  ClientWritten = 0;
  ReplayRanges.clear();
}

// bytes were written to the connection from position start on; each complete
// line of them is kept: a replayed entry as it was, any other line as a new one.
void TIrcSession::KeepUnsentLines(const std::string& bytes, std::uint64_t start) {
  std::size_t from = 0;
  for (std::size_t end = bytes.find(LineEnd); end != std::string::npos; end = bytes.find(LineEnd, from)) {
    std::string line = bytes.substr(from, end + 2 - from);
    const std::uint64_t at = start + from;
    from = end + 2;
    bool replayed = false;
    for (const auto& [first, last] : ReplayRanges) replayed = replayed || (at >= first && at < last);
    if (replayed) {
      KeepEntry(std::move(line));
    } else {
      StorePlayback(line);
    }
  }
}

}  // namespace irc
