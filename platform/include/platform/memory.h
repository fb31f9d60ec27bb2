#pragma once
// The process's heap.

namespace platform {

// Hands memory that the program has freed back to the system where the
// allocator keeps it for reuse: for after a large buffer (a replayed backlog)
// has been freed. Costs a walk over the heap; not for every message.
void ReturnFreeMemory();

}  // namespace platform
