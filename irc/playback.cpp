// The playback buffer: lines kept while no IRC client is connected, stamped
// with their time of arrival, and handed over at the next join of the channel.

#include <string>
#include <utility>
#include <string_view>

#include "irc/irc_session.h"
#include "platform/clock.h"
#include "platform/memory.h"

namespace irc {

namespace {

constexpr char StampStart[] = " [Recvd:";
constexpr char StampEnd[] = "]";
constexpr char StampedCommand[] = "PRIVMSG ";
constexpr std::size_t EntryLimit = 255;
constexpr char LineEnd[] = "\r\n";
constexpr char WelcomeBackText[] = "Welcome back, heres what happened while you were disconnected:";
constexpr char EndOfPlaybackText[] = "End of playback.";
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
  // A cut entry keeps its line end, so a replay never runs two lines together.
  if (entry.size() > EntryLimit) {
    entry.resize(EntryLimit - 2);
    entry += LineEnd;
  }
  PlaybackBuffer.Append(entry);
}

void TIrcSession::ReplayPlayback() {
  if (PlaybackBuffer.Empty()) return;
  // With no client to take them (it left during a wait), the lines stay kept.
  if (ConnectedClient() == nullptr) return;

  GatewayNotice(WelcomeBackText);
  // Taken out whole, and freed block by block once the socket has them.
  TPlaybackStore entries = std::exchange(PlaybackBuffer, TPlaybackStore());
  // Behind the notice, in the same gathered writes.
  entries.ForEachPiece([this](std::string_view piece) {
    ClientOutput.append(piece);
    if (ClientOutput.size() >= ReplayChunk) FlushClientOutput();
  });
  entries.Clear();
  platform::ReturnFreeMemory();
  GatewayNotice(EndOfPlaybackText);
}

}  // namespace irc
