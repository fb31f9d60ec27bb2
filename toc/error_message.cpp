// ERROR: the server's error codes in the user's words; sign-on failures close
// the connection.

#include <string>
#include <string_view>

#include "state/strings.h"
#include "state/vbasic.h"
#include "toc/command_text.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

struct TErrorText {
  std::int32_t Code;
  std::string_view Text;
};

// The only codes the gateway knows; every other one has an empty text.
constexpr TErrorText ErrorTexts[] = {
    {891, "Service is temporarily unavailable."},
    {901, "Not currently available."},
    {902, "Warning of user not currently available"},
    {903, "A message has been dropped, you are exceeding the server speed limit"},
    {950, "Chat in channel is unavailable."},
    {960, "You are sending message too fast to user"},
    {961, "You missed an im from user because it was too big."},
    {962, "You missed an im from user because it was sent too fast."},
    {970, "Failure"},
    {971, "Too many matches"},
    {972, "Need more qualifiers"},
    {973, "Dir service temporarily unavailable"},
    {974, "Email lookup restricted"},
    {975, "Keyword Ignored"},
    {976, "No Keywords"},
    {977, "Language not supported"},
    {978, "Country not supported"},
    {979, "Failure unknown"},
    {980, "Incorrect name and/or password."},
    {982, "Your warning level is currently too high to sign on."},
    {983, "You have been connecting and disconnecting too frequently.  Please wait at least 10 minutes and try again."},
    {989, "An unknown signon error has occured."},
};

constexpr std::int64_t ErrorPrefixLength = 6;
constexpr std::int32_t NotAvailableCode = 901;
constexpr std::int32_t ChatUnavailableCode = 950;
constexpr std::int32_t RateLimitedCode = 903;
constexpr std::size_t EviledPrefixLength = 7;
constexpr std::int32_t WrongPasswordCode = 980;
constexpr std::int32_t TooFrequentCode = 983;
// Codes above this one are sign-on failures.
constexpr std::int32_t LastNonFatalCode = 979;

std::string_view ErrorText(std::int32_t code) {
  for (const TErrorText& row : ErrorTexts) {
    if (row.Code == code) return row.Text;
  }
  return {};
}

// The name after the second colon: the buddy or room the message was about.
std::string NotAvailableName(const std::string& message) {
  const std::size_t first = state::Pos(":", message);
  const std::size_t second = first == 0 ? 0 : state::PosFrom(static_cast<std::int64_t>(first) + 1, message, ":");
  return second == 0 ? std::string() : state::CopyFrom(message, static_cast<std::int64_t>(second) + 1);
}

}  // namespace

void TTocConnection::HandleError(const std::string& message) {
  // Three characters that are no number give a code without text, which closes nothing.
  const std::int32_t code = state::TryStrToInt(state::Copy(message, ErrorPrefixLength + 1, 3)).value_or(0);

  if (Events != nullptr) Events->OnError(message, std::string(ErrorText(code)));

  if (code == NotAvailableCode) {
    const std::string name = NotAvailableName(message);
    // The profile asked for is not to be had: its WHOIS ends now.
    if (!ProfileRequests.empty() && !ProfileRequests.front().Fetching &&
        ProfileRequests.front().Name == CleanScreenName(name)) {
      ProfileTimer->SetEnabled(false);
      FinishProfile(false, "not currently available");
    } else if (Events != nullptr) {
      Events->OnBuddyNotAvailable(name);
    }
  }
  if (code == ChatUnavailableCode && Events != nullptr) Events->OnChatUnavailable(NotAvailableName(message));
  if (code == RateLimitedCode) {
    // The server stays limited until its level recovers: the queue waits for that.
    ImRate.Dropped();
    ScheduleIms();
    if (Events != nullptr) Events->OnImDropped(LastImName, LastImText);
  }
  // A wrong password stays wrong: trying it again by itself would only count against the account.
  if (code == WrongPasswordCode && ReconnectArmed) {
    StopReconnecting();
    if (Events != nullptr) Events->OnReconnectStopped(TReconnectStop::WrongPassword);
  }
  if (code == TooFrequentCode) ReconnectFloor = TooFrequentWait;
  if (code > LastNonFatalCode) CloseSocket();
}

void TTocConnection::HandleEviled(const std::string& message) {
  std::string_view rest = message;
  SkipCharacters(rest, EviledPrefixLength);
  const std::string level = NextField(rest);
  if (Events != nullptr) Events->OnWarned(level, std::string(rest));
}

}  // namespace toc
