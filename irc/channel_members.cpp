/*
 * Keeps a set of channel memberships by parsing the JOIN and PART lines passed to Note, and lets
 * RepeatsJoin test a line against that set without changing it. Both go through ReadMembership,
 * which lowers the case, so the keys they build agree. Other lines leave the set as it is.
 */
#include "irc/channel_members.h"

#include <cctype>

namespace irc {

namespace {

struct TMembership {
  std::string Nick;
  std::string Channel;  // lower case
  bool Join = false;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// ":nick!user@host JOIN #channel" or "... PART #channel[ :reason]"; false for any other line.
bool ReadMembership(std::string_view line, TMembership& membership) {
  if (line.size() < 2 || line[0] != ':') return false;
  const std::size_t prefixEnd = line.find(' ');
  if (prefixEnd == std::string_view::npos) return false;
  const std::string_view command = line.substr(prefixEnd + 1, 5);
  if (command != "JOIN " && command != "PART ") return false;
  membership.Join = command == "JOIN ";
  // For ":Bob!u@h JOIN #Room" the first blank is at 8, the command is the five characters from 9,
  // and the channel starts at 14.
  std::string_view channel = line.substr(prefixEnd + 6);
  if (!channel.empty() && channel[0] == ':') channel.remove_prefix(1);
  // Drops a PART reason or the line ending; with neither present, the whole rest is the channel.
  channel = channel.substr(0, channel.find_first_of(" \r\n"));
  if (channel.empty()) return false;
  const std::string_view prefix = line.substr(1, prefixEnd - 1);
  membership.Nick = Lower(prefix.substr(0, prefix.find('!')));
  membership.Channel = Lower(channel);
  return true;
}

}  // namespace

void TChannelMembers::Note(std::string_view line, std::string_view ownNick) {
  TMembership membership;
  if (!ReadMembership(line, membership)) return;
  const std::string key = membership.Channel + " " + membership.Nick;
  if (membership.Join) {
    Members.insert(key);
  } else if (membership.Nick == Lower(ownNick)) {
    // The client left the channel: it forgets all of its members.
    const std::string start = membership.Channel + " ";
    // The set is sorted, so a channel's entries stand together from lower_bound on. The blank in
    // start keeps "#room" from also clearing "#room2".
    for (auto it = Members.lower_bound(start); it != Members.end() && it->compare(0, start.size(), start) == 0;) {
      it = Members.erase(it);
    }
  } else {
    Members.erase(key);
  }
}

bool TChannelMembers::RepeatsJoin(std::string_view line) const {
  TMembership membership;
  return ReadMembership(line, membership) && membership.Join &&
         Members.count(membership.Channel + " " + membership.Nick) > 0;
}

}  // namespace irc
