#pragma once
// What the backend hears of the controls: each change of a control's
// properties, and a control that goes, so that a backend with real windows
// keeps them in step. Private to the platform.

#include "platform/controls.h"

namespace platform {

void ControlPropertiesChanged(TControl& control);
void ControlGoing(TControl& control);

}  // namespace platform
