#pragma once
// ProxyCheckBox's click: closes what is open and opens the listener when the box is checked.

namespace gateway {

void ProxySwitch();

}  // namespace gateway
