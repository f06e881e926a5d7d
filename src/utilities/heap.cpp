#include "utilities/heap.h"

// Any C library header defines __GLIBC__ on glibc; without one the checks
// below would never see it.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

void trim_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void tune_heap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace qv
