// WARN, SAVE and the user's presence at the gateway, and the server's answers
// to the questions the bridge asks: toc_get_status for a message to a user
// the table does not know, and the new warning level of a user warned.

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "state/screen_name.h"
#include "state/strings.h"

namespace bridge {

namespace {

constexpr char WarnUsage[] = "Usage: WARN <buddy> [anon]";
constexpr char AnonymousWord[] = "anon";
constexpr char WarnNotSignedOnText[] = "Not connected to AIM: nobody was warned.";
constexpr char WarningText[] = "Warning ";
constexpr char AnonymouslyText[] = " anonymously";
constexpr char WarnedText[] = " has been warned; warning level now ";
constexpr std::size_t SuffixLength = 4;  // "-AIM"

constexpr char SavedText[] = "Saved on the server: ";
constexpr char NoBuddiesText[] = "no buddies";
constexpr char PrivacyText[] = "; privacy: ";
constexpr char NotSavedSignedOffText[] = "Not saved: not connected to AIM.";
constexpr char NotSavedEarlyText[] = "Not saved: the server's stored buddy list has not arrived yet.";
constexpr char TooLargeText[] = "Not saved: the buddy list, permit and deny lists take ";
constexpr char TooLargeEnd[] = " bytes, more than the server's 2048-byte command; nothing was stored.";

std::string ModeText(const toc::TStoredConfig& config) {
  if (config.Mode == "2") return "deny all";
  if (config.Mode == "3") return "permit some: " + state::JoinNames(config.Permitted);
  if (config.Mode == "4") return "deny some: " + state::JoinNames(config.Denied);
  return "permit all";
}

}  // namespace

void TBridge::AskStatus(const std::string& normalName, bool forMessage) {
  for (TStatusQuestion& question : StatusQuestions) {
    if (question.Name != normalName) continue;
    question.ForMessage = question.ForMessage || forMessage;
    return;
  }
  // The oldest question goes first: its answer, if it comes, is then an ordinary update.
  if (StatusQuestions.size() >= QuestionLimit) StatusQuestions.erase(StatusQuestions.begin());
  StatusQuestions.push_back({normalName, forMessage});
  Toc.GetStatus(normalName);
}

std::optional<TBridge::TStatusQuestion> TBridge::TakeStatusAnswer(const std::string& normalName) {
  const auto at = std::find_if(StatusQuestions.begin(), StatusQuestions.end(),
                               [&](const TStatusQuestion& question) { return question.Name == normalName; });
  if (at == StatusQuestions.end()) return std::nullopt;
  const TStatusQuestion question = *at;
  StatusQuestions.erase(at);
  return question;
}

bool TBridge::TakeWarnAnswer(const std::string& normalName) {
  const auto at = std::find(WarnedNames.begin(), WarnedNames.end(), normalName);
  if (at == WarnedNames.end()) return false;
  WarnedNames.erase(at);
  return true;
}

bool TBridge::AnswerUpdate(const toc::TBuddyUpdate& update) {
  const std::string normal = state::NormalizeScreenName(update.Name);
  if (TakeWarnAnswer(normal)) {
    Irc.GatewayNotice(ClientText(update.Name + WarnedText + update.Warning + "%."));
  }
  // A user the table does not hold is no member of the channel: the answer was the bridge's alone.
  return !TakeStatusAnswer(normal) || Buddies.FindBuddy(update.Name) >= 0;
}

void TBridge::OnWarnCommand(const std::string& argument) {
  const std::vector<std::string> words = state::SplitNames(TocText(argument));
  const bool anonymous = words.size() == 2 && state::SameText(words[1], AnonymousWord);
  if (words.empty() || words.size() > 2 || (words.size() == 2 && !anonymous)) {
    Irc.GatewayNotice(WarnUsage);
    return;
  }
  if (!Toc.IsSignedOn()) {
    Irc.GatewayNotice(WarnNotSignedOnText);
    return;
  }
  // A buddy's nick, with or without its suffix, or a screen name.
  std::string nick = ClientText(words[0]);
  if (nick.size() > SuffixLength && state::SameText(nick.substr(nick.size() - SuffixLength), "-AIM")) {
    nick.resize(nick.size() - SuffixLength);
  }
  const std::string name = state::NormalizeScreenName(ScreenNameFor(nick));
  if (name.empty()) {
    Irc.GatewayNotice(WarnUsage);
    return;
  }
  Irc.GatewayNotice(ClientText(WarningText + name + (anonymous ? AnonymouslyText : "") + "..."));
  Toc.Warn(name, anonymous);
  if (WarnedNames.size() >= QuestionLimit) WarnedNames.erase(WarnedNames.begin());
  if (std::find(WarnedNames.begin(), WarnedNames.end(), name) == WarnedNames.end()) WarnedNames.push_back(name);
  // The server tells a warned buddy's new level by itself; the status
  // question brings it for anyone else who is online.
  if (Buddies.FindBuddy(name) < 0) AskStatus(name, false);
}

void TBridge::OnSaveCommand() {
  const toc::TSaveResult result = Toc.SaveConfig();
  if (!result.Ready) {
    Irc.GatewayNotice(Toc.IsSignedOn() ? NotSavedEarlyText : NotSavedSignedOffText);
    return;
  }
  if (!result.Stored) {
    Irc.GatewayNotice(TooLargeText + std::to_string(result.CommandSize) + TooLargeEnd);
    return;
  }
  std::string groups;
  for (const toc::TConfigGroup& group : result.Config.Groups) {
    if (group.Buddies.empty()) continue;
    groups += (groups.empty() ? "" : "; ") + group.Name + ": " + state::JoinNames(group.Buddies);
  }
  Irc.GatewayNotice(ClientText(SavedText + (groups.empty() ? std::string(NoBuddiesText) : groups) + PrivacyText +
                               ModeText(result.Config) + "."));
}

void TBridge::OnClientPresent(bool present) { Toc.SetUserPresent(present); }

}  // namespace bridge
