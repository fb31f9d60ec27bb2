#pragma once
// TChannelMembers: who the connected client has been shown in which channel,
// read from the JOIN and PART lines it was sent, so that a replayed JOIN of
// someone the join has just shown again is not shown twice.

#include <set>
#include <string>
#include <string_view>

namespace irc {

class TChannelMembers {
 public:
  // A line (with or without its CR LF) on its way to the client.
  void Note(std::string_view line, std::string_view ownNick);
  // Whether line is a JOIN of a member the client already has.
  bool RepeatsJoin(std::string_view line) const;
  void Clear() { Members.clear(); }

 private:
  // Lower case "channel nick"; a PART removes its entry, so the set holds no
  // more than the memberships shown at the time.
  std::set<std::string> Members;
};

}  // namespace irc
