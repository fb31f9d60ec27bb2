#include "state/gateway_state.h"
