#pragma once
// Memory for pixels: SDL's allocations of a mebibyte or more (decoded pictures,
// converted copies, the software renderer's textures) come from blocks kept by
// size, so a picture of a size seen before costs no fresh memory (page faults
// and the kernel's zeroing, which dominate the time to make a large picture),
// and fresh large blocks are backed by huge pages where the system offers them.
// A block freed is kept for a while for the next one of about its size.
// Smaller allocations go to the system allocator as before.

#include <cstddef>
#include <cstdint>

namespace kovrane::pixelmem {

// Requests smaller than this go to the system allocator.
inline constexpr size_t minBlock = size_t{1} << 20;
// Free blocks are kept up to this many bytes in all, each for at most keepMs.
inline constexpr int64_t keepLimit = int64_t{128} << 20;
inline constexpr uint32_t keepMs = 10000;

// The allocator functions (the same signatures as malloc, calloc, realloc and free).
// free and realloc take pointers of the system allocator too.
void* allocate(size_t size);
void* allocateZeroed(size_t count, size_t size);
void* reallocate(void* p, size_t size);
void release(void* p);

// Whether p is a block of this pool (live).
bool owns(const void* p);

// Maps a block for a texture of about the size expected soon (the software renderer keeps textures
// in SDL's memory), faults its pages in on the calling thread and keeps it for the texture thread
// alone, so the thread that makes textures does not wait for the kernel.
void prepare(size_t size);
// The calling thread is the one that makes textures. The blocks the pool lets go of on it (over the
// limit, or trimmed) are unmapped by a thread of the pool's own, started here, not within its frame.
void setTextureThread();

// Routes SDL's allocations through the pool. Done once, at program start while only one
// thread runs; blocks SDL had before stay with the system allocator and are freed there.
bool installed();

// Unmaps kept blocks unused for keepMs; the picture cache calls it once a frame.
void trim(uint32_t nowMs);
// Unmaps every kept block, and returns once the blocks handed to the unmapping thread are unmapped too.
void releaseKept();
// Returns once the blocks handed to the unmapping thread so far are unmapped and counted.
void awaitUnmapping();

struct Stats {
    int64_t liveBytes = 0;   // capacity of blocks handed out and not yet freed
    int64_t keptBytes = 0;   // capacity of free blocks kept for reuse
    int64_t fresh = 0;       // blocks mapped
    int64_t reused = 0;      // requests served from kept blocks
    int64_t unmapping = 0;     // bytes handed to the unmapping thread, not yet unmapped
    int64_t unmappedAway = 0;  // blocks the unmapping thread unmapped
};
Stats stats();

}  // namespace kovrane::pixelmem
