// What the server is told of the user beside messages: the profile (given at
// every sign-on), the idle time, warnings of others, and status questions.

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "toc/command_text.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char SetInfoCommand[] = "toc_set_info";
constexpr char SetIdleCommand[] = "toc_set_idle ";
constexpr char EvilCommand[] = "toc_evil ";
constexpr char GetStatusCommand[] = "toc_get_status ";
constexpr std::uint32_t MsPerMinute = 60000;
// As many minutes as the timer's interval can hold, and more than any user waits.
constexpr std::uint32_t LongestIdleMinutes = 7 * 24 * 60;

}  // namespace

void TTocConnection::SetProfile(const std::string& html) {
  const std::string clean = CleanArgumentText(html);
  if (clean.empty()) {
    Profile.clear();
  } else {
    const std::vector<std::string> pieces = CutText(clean, QuotedBudget(sizeof SetInfoCommand));
    if (pieces.size() > 1 && Events != nullptr) Events->OnProfileCut(pieces.front().size());
    Profile = TocQuote(pieces.front());
  }
  if (SignedOn) GiveProfile();
}

void TTocConnection::GiveProfile() {
  // An empty profile clears the one a former session gave.
  SendTocCommand(std::string(SetInfoCommand) + " " + (Profile.empty() ? std::string("\"\"") : Profile));
}

void TTocConnection::SetUserPresent(bool present) {
  if (present) {
    if (UserPresent) return;
    UserPresent = true;
    IdleTimer->SetEnabled(false);
    if (IdleTold && SignedOn) SendTocCommand(SetIdleCommand + std::string("0"));
    IdleTold = false;
    return;
  }
  // Away already: the count goes on from when the user left.
  if (!UserPresent && (IdleTimer->Enabled() || IdleTold)) return;
  UserPresent = false;
  AbsentSince = platform::GetTickCount();
  SetIdleMinutes(IdleMinutes);
}

void TTocConnection::SetIdleMinutes(std::uint32_t minutes) {
  IdleMinutes = std::min(minutes, LongestIdleMinutes);
  IdleTimer->SetEnabled(false);
  if (UserPresent || IdleTold || IdleMinutes == 0) return;
  // Counted from when the user went away, also when the setting changes later.
  const std::uint32_t away = platform::GetTickCount() - AbsentSince;
  const std::uint32_t due = IdleMinutes * MsPerMinute;
  IdleTimer->SetInterval(away >= due ? 1 : due - away);
  IdleTimer->SetEnabled(true);
}

void TTocConnection::IdleTimerTick() {
  IdleTimer->SetEnabled(false);
  if (UserPresent) return;
  IdleTold = true;
  if (SignedOn) TellIdle();
}

void TTocConnection::TellIdle() {
  // The server counts on from the seconds it is given.
  const std::uint32_t seconds = (platform::GetTickCount() - AbsentSince) / 1000;
  SendTocCommand(SetIdleCommand + std::to_string(seconds));
}

void TTocConnection::GetStatus(const std::string& name) {
  const std::string target = CleanScreenName(name);
  if (!target.empty() && NameFitsCommand(GetStatusCommand, target)) SendTocCommand(GetStatusCommand + target);
}

void TTocConnection::Warn(const std::string& name, bool anonymous) {
  const std::string target = CleanScreenName(name);
  if (target.empty() || !NameFitsCommand(EvilCommand, target + " anon")) return;
  SendTocCommand(EvilCommand + target + (anonymous ? " anon" : " norm"));
}

}  // namespace toc
