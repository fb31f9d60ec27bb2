#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  // Large blocks freed after the allocator raised its threshold for mapping
  // them stay in the heap; this gives back their pages.
  malloc_trim(0);
#endif
}

}  // namespace platform
