#include "gateway/timers.h"

#include "gateway/shell.h"

namespace gateway {

void TGateway::InitDoneTimerTick() {
  InitDoneTimer->SetEnabled(false);
  Bridge->CompleteSignOn();
}

void TGateway::AutoReplyTimerTick() { AutoReplyTimer->SetEnabled(false); }

void TGateway::SignOnTimerTick() {
  SignOnTimer->SetEnabled(false);
  Toc->SignOnTimedOut();
}

void TGateway::ImQueueTimerTick() {
  ImQueueTimer->SetEnabled(false);
  Toc->SendDueIms(true);
}

void TGateway::LoadTimerTick() {
  LoadTimer->SetEnabled(false);
  LoadSettings();
}

}  // namespace gateway
