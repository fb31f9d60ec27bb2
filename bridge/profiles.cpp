// A buddy's profile in the WHOIS of its nick: asked of the TOC side, and its
// page turned into lines of text before the WHOIS ends.

#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "irc/line_fit.h"
#include "state/html_to_text.h"
#include "state/screen_name.h"

namespace bridge {

namespace {

// A profile is the buddy's own text: shown, but within bounds.
constexpr std::size_t ProfileLineLimit = 40;
constexpr std::size_t ProfileLineBytes = 400;
constexpr char NoProfileText[] = "No profile: ";
constexpr char EmptyProfileText[] = "(no profile)";
constexpr char MoreLinesText[] = "(the profile goes on for ";
constexpr char MoreLinesEnd[] = " more lines)";
constexpr char OwnProfileCutText[] = "Your profile is too long for TOC, cut to ";

// text cut to at most limit bytes, not inside a UTF-8 sequence.
std::string CutLine(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  return text.substr(0, irc::CharacterCut(text, limit, true)) + "...";
}

std::vector<std::string> ProfileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t skipped = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty()) continue;
    if (lines.size() >= ProfileLineLimit) {
      ++skipped;
      continue;
    }
    lines.push_back(CutLine(line, ProfileLineBytes));
  }
  if (skipped > 0) lines.push_back(MoreLinesText + std::to_string(skipped) + MoreLinesEnd);
  if (lines.empty()) lines.push_back(EmptyProfileText);
  return lines;
}

}  // namespace

bool TBridge::OnWhoisProfile(const std::string& name) {
  const std::optional<std::string> screenName = UserOfNick(name);
  if (!screenName) return false;
  const std::string normal = state::NormalizeScreenName(*screenName);
  if (!Toc.GetInfo(normal)) return false;
  ProfileWhois.emplace_back(normal, name);
  return true;
}

void TBridge::EndProfileWhois(const std::string& name, const std::vector<std::string>& lines) {
  for (auto at = ProfileWhois.begin(); at != ProfileWhois.end(); ++at) {
    if (at->first != name) continue;
    const std::string nick = at->second;
    ProfileWhois.erase(at);
    Irc.EndWhois(nick, lines);
    return;
  }
}

void TBridge::OnProfile(const std::string& name, const std::string& html) {
  // HtmlToText reads the Windows-1252 and gives the client's charset itself.
  EndProfileWhois(name, ProfileLines(state::HtmlToText(html, ClientCharset)));
}

void TBridge::OnProfileFailed(const std::string& name, const std::string& reason) {
  EndProfileWhois(name, {NoProfileText + reason});
}

void TBridge::OnProfileCut(std::size_t size) {
  Irc.GatewayNotice(OwnProfileCutText + std::to_string(size) + " bytes.");
}

}  // namespace bridge
