// The item protocol: announce to the host, retract from it.

#include "host/plugin_objs.h"

namespace host {

void TPIItem::MarkInactive() { Active = false; }

void TPIItem::Refresh() {
  if (Active) Retract();
  if (!Active) Announce();
}

void TPIItem::BeforeDestruction() { Retract(); }

}  // namespace host
