/*
 * Sets glibc's heap trim threshold, refusing sizes above INT_MAX because mallopt takes an int;
 * elsewhere it reports false.
 */
#include "platform/Heap.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kovrane::platform {

bool keepFreedHeap(size_t bytes) {
#if defined(__GLIBC__)
    return bytes <= static_cast<size_t>(INT_MAX) && mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes)) == 1;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace kovrane::platform
