#include "utilities/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

void trim_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace qv
