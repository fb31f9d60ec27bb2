#pragma once
// The host tests' temporary directory, and settings that open no socket.

#include "tests/support/temp_directory.h"

namespace hosttest {

using support::TTempDirectory;

// Settings that keep the gateway's sockets closed: no port is taken by a test.
inline constexpr char QuietSettings[] = "[Settings]\r\nCheckbox1=0\r\nCheckbox2=1\r\n";

}  // namespace hosttest
