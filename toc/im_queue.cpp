// The outgoing instant messages: cut to the server's command limit, joined
// while they wait, and sent no faster than the server's rate limit allows.
// Nothing waits for them: the queue is driven by its own timer.

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "toc/command_text.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace toc {

namespace {

constexpr char SendImCommand[] = "toc_send_im ";
constexpr char AutoArgument[] = " \"auto\"";
constexpr char LineBreak[] = "<BR>";

// What is left of a command for the quoted text of a message to name.
std::size_t ImBudget(const std::string& name) { return QuotedBudget(sizeof SendImCommand - 1 + name.size() + 1); }

}  // namespace

void TTocConnection::SendIm(const std::string& name, const std::string& text) {
  const std::string target = CleanScreenName(name);
  const std::string clean = CleanArgumentText(text);
  if (target.empty()) return;
  // A name that leaves no room for text would cut it into crumbs that no
  // command can carry: the message is refused once, as a whole.
  if (ImBudget(target) < SmallestQuotedBudget) {
    const std::size_t size = sizeof SendImCommand - 1 + target.size() + 1 + QuotedLength(clean) + 1;
    if (Events != nullptr) Events->OnCommandTooLong(size);
    return;
  }
  // One piece with nothing waiting before it and the rate at its full goes
  // at once, without a trip through the queue: the first line of a
  // conversation, which finds every cache cold after a quiet time.
  if (SignedOn && ImQueue.empty() && !TocPaused && QuotedLength(clean) <= ImBudget(target) && TakeImTurn(false)) {
    SendUserIm(target, clean);
    return;
  }
  // A long text goes as several messages, in order; an empty one as it is.
  std::vector<std::string> pieces = CutText(clean, ImBudget(target));
  if (pieces.empty()) pieces.emplace_back();

  // A line for a buddy whose last message still waits joins it, if it fits.
  if (pieces.size() == 1) {
    for (auto waiting = ImQueue.rbegin(); waiting != ImQueue.rend(); ++waiting) {
      if (waiting->Automatic || waiting->Name != target) continue;
      const std::string joined = waiting->Text + LineBreak + pieces.front();
      if (QuotedLength(joined) > ImBudget(target)) break;
      ImQueueBytes += joined.size() - waiting->Text.size();
      waiting->Text = joined;
      return;
    }
  }
  for (std::string& piece : pieces) QueueIm(TQueuedIm{target, std::move(piece), false, {}});
}

void TTocConnection::SendAutomaticReply(const std::string& sender) {
  if (AwayMessage.empty() || AutoReplyTimer->Enabled()) return;
  const std::string target = CleanScreenName(sender);
  if (target.empty()) return;
  // The timer blocks every further reply, from anyone, for its 5000 ms.
  AutoReplyTimer->SetEnabled(true);
  // AwayMessage is already quoted; the reply is an IM like any other to the rate limit.
  QueueIm(TQueuedIm{target, AwayMessage, true, {}});
}

void TTocConnection::QueueIm(TQueuedIm im) {
  // Before the sign-on there is no rate to keep: it goes (or is dropped) at once.
  if (!SignedOn) {
    SendQueuedIm(im);
    return;
  }
  if (ImQueue.size() >= ImQueueLimit || ImQueueBytes + im.Text.size() > ImQueueByteLimit) {
    if (Events != nullptr) Events->OnImsNotSent({im.Name}, true);
    return;
  }
  ImQueueBytes += im.Text.size();
  ImQueue.push_back(std::move(im));
  SendDueIms();
}

void TTocConnection::SendQueuedIm(const TQueuedIm& im) {
  if (!im.ChatId.empty()) {
    SendChatCommand(im.ChatId, im.Text);
  } else if (im.Automatic) {
    SendTocCommand(SendImCommand + im.Name + " " + im.Text + AutoArgument);
  } else {
    SendUserIm(im.Name, im.Text);
    return;
  }
  LastImName = im.Name;
  LastImText = im.Automatic ? std::string() : im.Text;
}

void TTocConnection::SendUserIm(const std::string& name, const std::string& text) {
  // Built in one piece: this is the road of every message the user types.
  std::string command;
  command.reserve(sizeof SendImCommand + name.size() + QuotedLength(text));
  command += SendImCommand;
  command += name;
  command += ' ';
  AppendTocQuoted(command, text);
  SendTocCommand(command);
  LastImName = name;
  LastImText = text;
}

void TTocConnection::SendDueIms(bool waited) {
  ImQueueTimer->SetEnabled(false);
  // While the server has paused the connection, the messages wait for its SIGN_ON.
  while (!ImQueue.empty() && !TocPaused && TakeImTurn(waited)) {
    const TQueuedIm im = std::move(ImQueue.front());
    ImQueue.pop_front();
    ImQueueBytes -= std::min(ImQueueBytes, im.Text.size());
    SendQueuedIm(im);
  }
  ScheduleIms();
}

bool TTocConnection::TakeImTurn(bool waited) {
  const std::uint32_t now = platform::GetTickCount();
  if (ImRate.EarliestSend(now) != now) return false;
  ImRate.Sent(now, waited);
  return true;
}

void TTocConnection::ScheduleIms() {
  if (ImQueue.empty() || TocPaused) return;
  const std::uint32_t now = platform::GetTickCount();
  const std::uint32_t wait = ImRate.EarliestSend(now) - now;
  ImQueueTimer->SetInterval(std::max<std::uint32_t>(1, wait));
  ImQueueTimer->SetEnabled(true);
}

void TTocConnection::DiscardIms() {
  ImQueueTimer->SetEnabled(false);
  std::deque<TQueuedIm> dropped;
  dropped.swap(ImQueue);
  ImQueueBytes = 0;
  ImRate = TImRate();
  LastImName.clear();
  LastImText.clear();
  std::vector<std::string> names;
  for (const TQueuedIm& im : dropped) {
    if (std::find(names.begin(), names.end(), im.Name) == names.end()) names.push_back(im.Name);
  }
  // One notice for all of them, however many waited.
  if (!names.empty() && Events != nullptr) Events->OnImsNotSent(names, false);
}

}  // namespace toc
