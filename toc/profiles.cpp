// Other users' profiles: toc_get_info, the server's GOTO_URL, and the page it
// names fetched over HTTP from the TOC server's own host and port. One at a
// time, so that each GOTO_URL (which names no user) belongs to the request in
// front; each has ProfileTimeout from its toc_get_info to its page.

#include <string>
#include <string_view>

#include "toc/command_text.h"
#include "toc/message_fields.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char GetInfoCommand[] = "toc_get_info ";
constexpr std::size_t GotoUrlPrefixLength = 9;
constexpr char NoAnswerText[] = "the server did not answer in time";
constexpr char TooSlowText[] = "the page did not arrive in time";
constexpr char BadUrlText[] = "the server gave an address that cannot be fetched";

}  // namespace

bool TTocConnection::GetInfo(const std::string& name) {
  const std::string target = CleanScreenName(name);
  if (!SignedOn || target.empty() || ProfileRequests.size() >= ProfileQueueLimit) return false;
  if (!NameFitsCommand(GetInfoCommand, target)) return false;
  ProfileRequests.push_back({target, false});
  if (ProfileRequests.size() == 1) AskNextProfile();
  return true;
}

void TTocConnection::AskNextProfile() {
  if (ProfileRequests.empty()) return;
  ProfileTimer->SetEnabled(false);
  ProfileTimer->SetEnabled(true);
  SendTocCommand(GetInfoCommand + ProfileRequests.front().Name);
}

void TTocConnection::HandleGotoUrl(const std::string& message) {
  std::string_view rest = message;
  SkipCharacters(rest, GotoUrlPrefixLength);
  NextField(rest);  // the window's name
  const std::string url(rest);
  if (LateProfileAnswers > 0) {
    --LateProfileAnswers;
    return;
  }
  if (ProfileRequests.empty() || ProfileRequests.front().Fetching) return;
  const std::string path = FetchPath(url);
  if (path.empty()) {
    ProfileTimer->SetEnabled(false);
    FinishProfile(false, BadUrlText);
    return;
  }
  ProfileRequests.front().Fetching = true;
  // The page is the TOC server's to give: its host and port, never another's.
  ProfileFetch->Start(Socket.Host(), Socket.Port(), path,
                      [this](bool ok, const std::string& body) { ProfileFetched(ok, body); });
}

void TTocConnection::ProfileFetched(bool ok, const std::string& body) {
  ProfileTimer->SetEnabled(false);
  FinishProfile(ok, body);
}

void TTocConnection::ProfileTimerTick() {
  ProfileTimer->SetEnabled(false);
  if (ProfileRequests.empty()) return;
  const bool fetching = ProfileRequests.front().Fetching;
  if (fetching) {
    ProfileFetch->Cancel();
  } else {
    ++LateProfileAnswers;
  }
  FinishProfile(false, fetching ? TooSlowText : NoAnswerText);
}

void TTocConnection::FinishProfile(bool ok, const std::string& text) {
  if (ProfileRequests.empty()) return;
  const std::string name = ProfileRequests.front().Name;
  ProfileRequests.pop_front();
  if (Events != nullptr) {
    if (ok) {
      Events->OnProfile(name, text);
    } else {
      Events->OnProfileFailed(name, text);
    }
  }
  // The next one asks its own question; its answer comes on a later message.
  if (SignedOn) AskNextProfile();
}

void TTocConnection::FailAllProfiles(const std::string& reason) {
  ProfileTimer->SetEnabled(false);
  ProfileFetch->Cancel();
  LateProfileAnswers = 0;
  std::deque<TProfileRequest> requests;
  requests.swap(ProfileRequests);
  for (const TProfileRequest& request : requests) {
    if (Events != nullptr) Events->OnProfileFailed(request.Name, reason);
  }
}

}  // namespace toc
