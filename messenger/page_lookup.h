#pragma once
// The control behind a page window that the plugin handed over with "dialogAdd".

#include <memory>

#include "platform/controls.h"
#include "platform/window.h"

namespace messenger {

class TPageLookup {
 public:
  // The page's control, or a model of it made from its windows where the
  // plugin's controls live in a backend of the plugin's own (Windows); valid
  // until the next call. nullptr when the window is no control's.
  platform::TWinControl* operator()(platform::HWND window);

 private:
  std::unique_ptr<platform::TWinControl> FModel;
};

}  // namespace messenger
