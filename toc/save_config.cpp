// SAVE: the buddy list as it stands, in the groups the stored one had, and
// the permit and deny state, stored on the server in one toc_set_config. A
// configuration that does not fit one command is not sent at all: the server
// would keep none of it, or half.

#include <string>

#include "toc/command_text.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char SetConfigCommand[] = "toc_set_config ";
constexpr char PermitAllMode[] = "1";
constexpr char DenyAllMode[] = "2";
constexpr char PermitSomeMode[] = "3";
constexpr char DenySomeMode[] = "4";

}  // namespace

TSaveResult TTocConnection::SaveConfig() {
  TSaveResult result;
  // Before CONFIG the list is not the stored one yet: saving it would lose the rest.
  result.Ready = SignedOn && BuddyListLoaded;
  TStoredConfig config = StoredConfig;
  // The list of the mode in force is the one this session left; the other stays as stored.
  if (PrivacyGiven && PermitMode) {
    config.Mode = PrivacyNames.empty() ? DenyAllMode : PermitSomeMode;
    config.Permitted = PrivacyNames;
  } else if (PrivacyGiven) {
    config.Mode = PrivacyNames.empty() ? PermitAllMode : DenySomeMode;
    config.Denied = PrivacyNames;
  } else if (config.Mode.empty()) {
    config.Mode = PermitAllMode;
  }
  const std::string command = SetConfigCommand + TocQuote(StoredConfigText(config));
  // Names the list could not keep count too: they would not be stored.
  result.CommandSize = command.size() + 1 + ConfigBytesNotKept;
  result.Config = std::move(config);
  if (!result.Ready || result.CommandSize > TocCommandLimit) return result;
  SendTocCommand(command);
  StoredConfig = result.Config;
  result.Stored = true;
  return result;
}

void TTocConnection::KeepConfigBuddies(const std::vector<std::string>& names, bool added) {
  if (!added) {
    RemoveConfigBuddies(StoredConfig, names);
    return;
  }
  std::vector<std::string> kept;
  std::size_t size = StoredConfigSize(StoredConfig);
  for (const std::string& name : names) {
    if (size + name.size() + 3 > KeptListLimit) {
      ConfigBytesNotKept += name.size() + 3;
      continue;
    }
    size += name.size() + 3;
    kept.push_back(name);
  }
  AddConfigBuddies(StoredConfig, kept);
}

}  // namespace toc
