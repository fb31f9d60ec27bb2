// The typed commands for the TOC server, each with its own command word.

#include <string>
#include <vector>

#include "toc/command_text.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char AddBuddyCommand[] = "toc_add_buddy";
constexpr char RemoveBuddyCommand[] = "toc_remove_buddy";
constexpr char AddPermitCommand[] = "toc_add_permit";
constexpr char AddDenyCommand[] = "toc_add_deny";
constexpr char SetAwayCommand[] = "toc_set_away";
constexpr char InitDoneCommand[] = "toc_init_done";
// The away message must also fit an automatic reply: "toc_send_im", the
// sender's name (room for this many bytes), the message and " \"auto\"".
constexpr std::size_t AutoReplyNameRoom = 64;
constexpr std::size_t AutoReplyFrame = sizeof "toc_send_im " - 1 + AutoReplyNameRoom + 1 + sizeof " \"auto\"" - 1;

}  // namespace

std::vector<std::string> TTocConnection::SendNameList(const char* commandWord,
                                                      const std::vector<std::string>& names) {
  std::vector<std::string> clean = CleanScreenNames(names);
  // A name that no command can hold is not sent, so it is neither echoed nor kept.
  std::erase_if(clean, [commandWord](const std::string& name) { return !NameFitsCommand(commandWord, name); });
  for (const std::string& command : NameListCommands(commandWord, clean)) SendTocCommand(command);
  return clean;
}

void TTocConnection::SendBuddyList(const std::vector<std::string>& names) { SendNameList(AddBuddyCommand, names); }

// What the user adds, removes, permits or denies is also kept, even while
// paused (when the command itself is dropped), so that the re-add after a
// pause gives the server the lists as the user left them.
std::vector<std::string> TTocConnection::AddBuddies(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendNameList(AddBuddyCommand, names);
  KeepAddedBuddies(clean);
  KeepConfigBuddies(clean, true);
  return clean;
}

std::vector<std::string> TTocConnection::RemoveBuddies(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendNameList(RemoveBuddyCommand, names);
  KeepRemovedBuddies(clean);
  KeepConfigBuddies(clean, false);
  return clean;
}

std::vector<std::string> TTocConnection::SendPermit(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendNameList(AddPermitCommand, names);
  // Without names the command still means something: the mode alone.
  if (clean.empty()) SendTocCommand(AddPermitCommand);
  return clean;
}

std::vector<std::string> TTocConnection::SendDeny(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendNameList(AddDenyCommand, names);
  if (clean.empty()) SendTocCommand(AddDenyCommand);
  return clean;
}

std::vector<std::string> TTocConnection::Permit(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendPermit(names);
  KeepPrivacy(true, clean);
  return clean;
}

std::vector<std::string> TTocConnection::Deny(const std::vector<std::string>& names) {
  const std::vector<std::string> clean = SendDeny(names);
  KeepPrivacy(false, clean);
  return clean;
}

void TTocConnection::SetAway(const std::string& text) {
  const std::string clean = CleanArgumentText(text);
  if (clean.empty()) {
    AwayMessage.clear();
    SendTocCommand(SetAwayCommand);
    return;
  }
  const std::size_t budget = QuotedBudget(std::max(sizeof SetAwayCommand, AutoReplyFrame));
  const std::vector<std::string> pieces = CutText(clean, budget);
  if (pieces.size() > 1 && Events != nullptr) Events->OnAwayMessageCut(pieces.front().size());
  AwayMessage = TocQuote(pieces.front());
  SendTocCommand(std::string(SetAwayCommand) + " " + AwayMessage);
}

void TTocConnection::InitDone() {
  // The sign-on is complete: a later loss starts its waits from the shortest again.
  ReconnectAttempt = 0;
  // The profile goes before toc_init_done, as the server expects of a client.
  GiveProfile();
  SendTocCommand(InitDoneCommand);
  if (IdleTold) TellIdle();
  // The server forgets the away state with the session: a new sign-on gets it again.
  if (!AwayMessage.empty()) SendTocCommand(std::string(SetAwayCommand) + " " + AwayMessage);
}

}  // namespace toc
