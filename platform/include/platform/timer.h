#pragma once
// A timer with TTimer behaviour: repeating while enabled, ticks through the loop.

#include <cstdint>
#include <functional>

#include "platform/component.h"

namespace platform {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);  // enabled, interval 1000, as the VCL makes it
  ~TTimer() override;                  // a freed timer never ticks again

  bool Enabled() const { return FEnabled; }
  // Enabling an enabled timer does not restart its interval; disabling stops it.
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return FInterval; }
  // A new interval restarts the count from now while enabled; 0 stops ticks.
  void SetInterval(std::uint32_t ms);

  std::function<void()> OnTimer;

 private:
  bool FEnabled = true;
  std::uint32_t FInterval = 1000;
  int FId = 0;  // the loop's registration
};

}  // namespace platform
