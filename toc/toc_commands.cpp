// The typed commands for the TOC server, each with its own command word.

#include <string>

#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char AddBuddyCommand[] = "toc_add_buddy ";
constexpr char RemoveBuddyCommand[] = "toc_remove_buddy ";
constexpr char AddPermitCommand[] = "toc_add_permit ";
constexpr char AddDenyCommand[] = "toc_add_deny ";
constexpr char SendImCommand[] = "toc_send_im ";
constexpr char SetAwayCommand[] = "toc_set_away";
constexpr char InitDoneCommand[] = "toc_init_done";
constexpr char AutoArgument[] = " \"auto\"";

}  // namespace

void TTocConnection::Connect(const std::string& user, const std::string& password) {
  // Only the roasted form is kept; the password itself is never shown or stored.
  SignonName = NormalizeName(user);
  RoastedPassword = RoastPassword(password);
  // Opening an open connection changes nothing; the sign-on follows its connect event.
  if (!SocketOpen()) StartSignOnWatch();
  Socket.Open();
}

void TTocConnection::AddBuddies(const std::string& names) { SendTocCommand(AddBuddyCommand + names); }

void TTocConnection::RemoveBuddies(const std::string& names) { SendTocCommand(RemoveBuddyCommand + names); }

void TTocConnection::Permit(const std::string& names) { SendTocCommand(AddPermitCommand + names); }

void TTocConnection::Deny(const std::string& names) { SendTocCommand(AddDenyCommand + names); }

void TTocConnection::SendIm(const std::string& name, const std::string& text) {
  SendTocCommand(SendImCommand + name + " " + TocQuote(text));
}

void TTocConnection::SendAutomaticReply(const std::string& sender) {
  platform::TTimer* timer = AutoReplyTimer;
  if (AwayMessage.empty() || timer == nullptr || timer->Enabled()) return;
  // The timer blocks every further reply, from anyone, for its 5000 ms.
  timer->SetEnabled(true);
  // AwayMessage is already quoted; the sender goes back as the server wrote it.
  SendTocCommand(SendImCommand + sender + " " + AwayMessage + AutoArgument);
}

void TTocConnection::SetAway(const std::string& text) {
  if (text.empty()) {
    AwayMessage.clear();
    SendTocCommand(SetAwayCommand);
    return;
  }
  AwayMessage = TocQuote(text);
  SendTocCommand(std::string(SetAwayCommand) + " " + AwayMessage);
}

void TTocConnection::InitDone() { SendTocCommand(InitDoneCommand); }

}  // namespace toc
