// The playback buffer: lines kept while no IRC client is connected, stamped
// with their time of arrival (as a text stamp in a message, and as a time tag
// that only a client which asked for server-time is given), and handed over at
// the next join of the channel.
// It keeps at most PlaybackLineLimit entries and PlaybackByteLimit bytes, the
// oldest going first; the lines a failed connection did not send come back here.

#include <string>
#include <string_view>
#include <utility>

#include "irc/irc_session.h"
#include "irc/server_time.h"
#include "platform/clock.h"
#include "platform/memory.h"

namespace irc {

namespace {

constexpr char StampStart[] = " [Recvd:";
constexpr char StampEnd[] = "]";
constexpr char StampedCommand[] = "PRIVMSG ";
constexpr std::size_t EntryLimit = TIrcSession::PlaybackEntryLimit;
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
  // Put together in a buffer kept for the purpose: no allocation per stamp.
  std::string& entry = PlaybackEntry;
  entry.assign(line);
  if (IsPrivmsgLine(entry)) {
    std::size_t at = entry.find('\r');
    if (at == std::string::npos) at = entry.size();
    // In a CTCP action the stamp goes inside, before the closing \001.
    if (entry.find('\001') != std::string::npos && at > 0) --at;
    entry.insert(at, StampStart);
    at += sizeof StampStart - 1;
    const std::string time = platform::LocalTimeText();
    entry.insert(at, time);
    entry.insert(at + time.size(), StampEnd);
  }
  // Every entry keeps the time it came, for a client that asks for server-time.
  KeepEntry(entry, UnixMillisecondsNow());
}

void TIrcSession::KeepEntry(std::string& entry, std::optional<std::int64_t> time) {
  // A cut entry keeps its line end, so a replay never runs two lines together;
  // its time tag is not counted, as a line's tags are not.
  const std::size_t tag = TPlaybackStore::TagSize(entry);
  if (entry.size() - tag > EntryLimit) {
    entry.resize(tag + EntryLimit - 2);
    entry += LineEnd;
  }
  if (time)
    PlaybackBuffer.AppendTimed(*time, entry);
  else
    PlaybackBuffer.Append(entry);
  while (PlaybackBuffer.Count() > PlaybackLineLimit || PlaybackBuffer.Bytes() > PlaybackByteLimit) {
    PlaybackBuffer.DropOldest();
    ++PlaybackDropped;
  }
}

void TIrcSession::ReplayPlayback() {
  if (PlaybackBuffer.Empty()) return;
  // With no client to take them (it left during a wait), the lines stay kept.
  const auto client = ConnectedClient();
  if (client == nullptr) return;

  // A client that fails while it is written to leaves every entry kept, in order.
  GatewayNotice(WelcomeBackText);
  if (!IsClient(*client)) return;
  if (PlaybackDropped > 0) {
    GatewayNotice(DroppedStart + std::to_string(PlaybackDropped) + DroppedEnd);
    if (!IsClient(*client)) return;
  }
  // Taken out whole, and freed once the connection has been given them.
  TPlaybackStore entries = std::exchange(PlaybackBuffer, TPlaybackStore());
  PlaybackDropped = 0;

  const bool tagged = HasCapability(CapServerTime);
  // What the client is given: without the time tags unless it asked for them.
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < entries.Count(); ++i) bytes += entries.GivenSize(i, tagged);
  // The replay is a burst the size of the buffer's bound, which the user asked
  // for by joining: it does not count against the connection's write limit.
  if (client->WriteLimit() > 0) client->SetWriteLimit(client->WriteLimit() + static_cast<std::size_t>(bytes));
  // Behind the notices, which may still wait to be written.
  const std::uint64_t first = ClientWritten + ClientOutput.size();
  ReplayRanges.emplace_back(first, first + bytes);

  std::size_t next = 0;
  std::uint64_t skipped = 0;
  while (next < entries.Count() && IsClient(*client)) {
    const std::size_t index = next++;
    const std::string_view line = entries.TextAt(index);
    // A buddy who came online meanwhile has just been shown by the join.
    if (ShownMembers.RepeatsJoin(line)) {
      skipped += entries.GivenSize(index, tagged);
      continue;
    }
    ShownMembers.Note(line, ClientNick);
    entries.AppendGiven(index, tagged, ClientOutput);
    if (ClientOutput.size() >= ReplayChunk) FlushClientOutput();
  }
  if (!ReplayRanges.empty()) ReplayRanges.back().second -= skipped;
  // A connection that failed on the way: what it was not given is kept as it was.
  for (; next < entries.Count(); ++next) {
    std::string entry = entries.Line(next);
    KeepEntry(entry);
  }
  entries.Clear();
  ShownMembers.Clear();
  platform::ReturnFreeMemory();
  if (IsClient(*client)) GatewayNotice(EndOfPlaybackText);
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
  // Nothing a client not yet admitted was sent was the user's.
  if (!Admitted) {
    static_cast<void>(refused);
    ForgetUnadmitted();
    return;
  }
  const std::string rest = client.TakeUnsentRest();
  const std::string unsent = client.TakeUnsent();
  const std::uint64_t start = ClientWritten - std::min<std::uint64_t>(ClientWritten, unsent.size());
  const std::uint64_t restStart = start - std::min<std::uint64_t>(start, rest.size());
  // From now on every line goes to playback, until the next client registers.
  Client.reset();
  ShownMembers.Clear();
  // A write holds whole lines and this one's start went out: its first line
  // may be cut and is dropped, the whole lines behind it are kept.
  const std::size_t firstEnd = rest.find(LineEnd);
  if (firstEnd != std::string::npos) KeepUnsentLines(rest.substr(firstEnd + 2), restStart + firstEnd + 2);
  KeepUnsentLines(unsent, start);
  KeepUnsentLines(refused, ClientWritten);
  ClientWritten = 0;
  ReplayRanges.clear();
  if (PresenceTold && Events != nullptr) Events->OnClientPresent(false);
  PresenceTold = false;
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
      KeepEntry(line);
    } else {
      StorePlayback(line);
    }
  }
}

}  // namespace irc
