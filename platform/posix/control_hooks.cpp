#include "control_hooks.h"

namespace platform {

// The model is all there is of a control here: nothing to keep in step.
void ControlPropertiesChanged(TControl&) {}
void ControlGoing(TControl&) {}

}  // namespace platform
