// What the channel shows of the AIM side: the topic with the connection's
// status, the join's buddies, the sign-on's completion, and messages.

#include <string>

#include "bridge/bridge.h"
#include "irc/irc_output.h"
#include "state/html_to_text.h"
#include "state/screen_name.h"

namespace bridge {

namespace {

constexpr char ConnectedTopic[] = "Connected to AIM as ";
constexpr char NotConnectedTopic[] = "Not connected to AIM";
constexpr char ConnectHint[] = "Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.";
constexpr char HelpHint[] = "Type \"HELP\" for a listing of commands.";
constexpr char WelcomeNotice[] = "Buddylist update complete, welcome to AIM.";
constexpr char DisconnectedText[] = "Disconnected: ";
constexpr char NotAvailableLine[] = ": User not currently available (user offline?)";
constexpr char NotDeliveredText[] = " is not available (offline, or no such user): the message was not delivered.";
constexpr char AutoResponseMark[] = "[auto response]: ";

}  // namespace

void TBridge::ShowTopic(const std::string& text) {
  // The page and the tray show the status as it is, in the host's code page.
  Irc.SetChannelTopic(ClientText(text));
  if (OnStatus) OnStatus(text);
}

void TBridge::OnSignOnCompleted() {
  SignOnComplete = true;
  ReconnectTopic.clear();
  Irc.GatewayNotice(WelcomeNotice);
  ShowTopic(ConnectedTopic + Toc.ConnectedName());
  RejoinRooms();
}

void TBridge::OnChannelJoined() {
  if (Toc.IsSignedOn()) {
    ShowTopic(ConnectedTopic + Toc.ConnectedName());
  } else if (!ReconnectTopic.empty()) {
    // Signing on again by itself: nothing for the user to type.
    ShowTopic(ReconnectTopic);
  } else {
    ShowTopic(NotConnectedTopic);
    Irc.GatewayNotice(ConnectHint);
  }
  Irc.GatewayNotice(HelpHint);
  for (state::buddy_rec& buddy : Buddies.BuddyTable) {
    if (!state::IsOnline(buddy)) continue;
    const std::string nick = BuddyNickOf(buddy);
    Irc.AnnounceBuddyJoin(nick);
    if (state::IsAwayClass(buddy.UserClass)) Irc.SendAwayAction(nick);
  }
  // The rooms first, so that their messages kept meanwhile land in channels the client has.
  ShowChatChannels();
  Irc.ReplayPlayback();
}

void TBridge::OnConnectionClosed(const std::string& peerHost) {
  ShowTopic(NotConnectedTopic);
  Irc.GatewayNotice(ClientText(DisconnectedText + peerHost));
}

void TBridge::OnConnectFailed() { ShowTopic(NotConnectedTopic); }

void TBridge::OnImIn(const std::string& sender, const std::string& html, bool autoResponse) {
  // HtmlToText reads the Windows-1252 and gives the client's charset itself.
  std::string text = state::HtmlToText(html, ClientCharset) + "\r\n";
  if (autoResponse) text = AutoResponseMark + text;
  Irc.SendBuddyMessage(NickFor(sender), text);
}

void TBridge::OnBuddyNotAvailable(const std::string& name) {
  if (const std::optional<TStatusQuestion> question = TakeStatusAnswer(state::NormalizeScreenName(name))) {
    // The answer to the bridge's own question: only a message's is told.
    if (question->ForMessage) {
      Irc.SendBuddyMessage(NickFor(name), irc::GatewayNick + std::string(": ") + ClientText(name) + NotDeliveredText);
    }
    return;
  }
  // The answer shows in the conversation with the buddy the message was for.
  Irc.SendBuddyMessage(NickFor(name), irc::GatewayNick + std::string(NotAvailableLine));
}

}  // namespace bridge
