// What a pause makes the gateway give the server again: the buddy list and
// the permit/deny state, kept as the user's commands leave them.

#include <string>
#include <unordered_set>
#include <vector>

#include "state/screen_name.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

// Each name followed by one blank, as CONFIG's list is.
std::string BuddyListText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += name;
    text += ' ';
  }
  return text;
}

const char* ModeName(bool permitMode, bool anyNames) {
  if (permitMode) return anyNames ? "permit some" : "deny all";
  return anyNames ? "deny some" : "permit all";
}

}  // namespace

void TTocConnection::KeepAddedBuddies(const std::vector<std::string>& names) {
  if (names.empty()) return;
  // The list as it stands, once each: CONFIG's names keep the form the server gave.
  std::vector<std::string> kept;
  std::unordered_set<std::string> known;
  std::size_t bytes = 0;
  for (const std::string& name : state::SplitNames(ServerBuddyList)) {
    if (!known.insert(state::NormalizeScreenName(name)).second) continue;
    kept.push_back(name);
    bytes += name.size() + 1;
  }
  bool added = false;
  std::vector<std::string> notKept;
  for (const std::string& name : names) {
    if (known.count(name) != 0) continue;
    if (bytes + name.size() + 1 > KeptListLimit) {
      notKept.push_back(name);
      continue;
    }
    known.insert(name);
    kept.push_back(name);
    bytes += name.size() + 1;
    added = true;
  }
  // A list that gained nothing stays as the server gave it.
  if (added) ServerBuddyList = BuddyListText(kept);
  if (!notKept.empty() && Events != nullptr) Events->OnNotKeptForPause(notKept);
}

void TTocConnection::KeepRemovedBuddies(const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::unordered_set<std::string> removed(names.begin(), names.end());
  std::vector<std::string> kept;
  std::unordered_set<std::string> known;
  bool changed = false;
  for (const std::string& name : state::SplitNames(ServerBuddyList)) {
    const std::string normal = state::NormalizeScreenName(name);
    if (removed.count(normal) != 0) {
      changed = true;
      continue;
    }
    if (known.insert(normal).second) kept.push_back(name);
  }
  if (changed) ServerBuddyList = BuddyListText(kept);
}

// As the server takes the commands: a name for the other mode's list switches
// to that mode first, with an empty list; no names, the mode alone.
void TTocConnection::KeepPrivacy(bool permit, const std::vector<std::string>& names) {
  PrivacyGiven = true;
  if (permit != PermitMode) {
    PermitMode = permit;
    PrivacyNames.clear();
  }
  std::unordered_set<std::string> known(PrivacyNames.begin(), PrivacyNames.end());
  std::size_t bytes = 0;
  for (const std::string& name : PrivacyNames) bytes += name.size() + 1;
  std::vector<std::string> notKept;
  for (const std::string& name : names) {
    if (known.count(name) != 0) continue;
    if (bytes + name.size() + 1 > KeptListLimit) {
      notKept.push_back(name);
      continue;
    }
    known.insert(name);
    PrivacyNames.push_back(name);
    bytes += name.size() + 1;
  }
  if (!notKept.empty() && Events != nullptr) Events->OnNotKeptForPause(notKept);
}

void TTocConnection::ForgetKeptPrivacy() {
  PrivacyGiven = false;
  PermitMode = false;
  PrivacyNames.clear();
}

void TTocConnection::ReaddPrivacy() {
  // Nothing given on this connection: the server's own start, permit all, is right.
  if (!PrivacyGiven) return;
  if (Events != nullptr) Events->OnReaddingPrivacy(ModeName(PermitMode, !PrivacyNames.empty()), PrivacyNames);
  if (PermitMode) {
    SendPermit(PrivacyNames);
  } else {
    SendDeny(PrivacyNames);
  }
}

}  // namespace toc
