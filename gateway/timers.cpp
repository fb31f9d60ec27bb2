#include "gateway/timers.h"

#include "gateway/shell.h"

namespace gateway {

void TGateway::LoadTimerTick() {
  LoadTimer->SetEnabled(false);
  LoadSettings();
}

}  // namespace gateway
