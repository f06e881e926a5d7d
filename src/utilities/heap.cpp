#include "utilities/heap.h"

// Any C library header defines __GLIBC__ on glibc; without one the checks
// below would never see it.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

void trim_heap() {
  // Nothing more to do: once tune_heap has run, the heap hands its free top
  // back by itself. malloc_trim(0) would also give back the free pages
  // inside the heap, but walking and releasing them costs about a second
  // after a hundredfold database is loaded, five times the load itself.
}

void tune_heap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace qv
