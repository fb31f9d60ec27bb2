#pragma once
// The sub-page nodes of "prefsInitialize": the host may hold them for as long
// as it likes, so they are never released.

#include "host/plug_in.h"

namespace host {

SubPageNode* NewSubPageNode();

}  // namespace host
