#pragma once
// The shell's own bookkeeping of its single objects.

namespace gateway {

// Empties every module-level reference of the shell and the page without
// touching the objects, and puts the flags back to their values at load, so
// that a later start-up in the same process begins afresh.
void ForgetShellObjects();

}  // namespace gateway
