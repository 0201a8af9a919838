#pragma once
// How the C library keeps memory that was freed.

#include <cstddef>

namespace kovrane::platform {

// Keeps up to `bytes` of freed memory at the top of the heap for the next allocations instead of
// handing it back to the system at every free. False where the C library has no such setting.
bool keepFreedHeap(size_t bytes);

}  // namespace kovrane::platform
