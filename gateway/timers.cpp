#include "gateway/timers.h"

#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "irc/irc_output.h"
#include "state/gateway_state.h"
#include "toc/flap.h"

namespace gateway {

namespace {

constexpr char InitDoneCommand[] = "toc_init_done";
constexpr char WelcomeNotice[] = "Buddylist update complete, welcome to AIM.";
constexpr char ConnectedTopic[] = "Connected to AIM as ";

}  // namespace

void InitDoneTimerTick() {
  InitDoneTimer->SetEnabled(false);
  toc::SendTocCommand(InitDoneCommand);
  irc::GatewayNotice(WelcomeNotice);
  irc::SetChannelTopic(ConnectedTopic + state::ConnectedName());
}

void AutoReplyTimerTick() { AutoReplyTimer->SetEnabled(false); }

void LoadTimerTick() {
  LoadTimer->SetEnabled(false);
  LoadSettings();
}

}  // namespace gateway
