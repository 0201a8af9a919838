#include "assets/PixelMemory.h"

#include "platform/Thread.h"

#include <SDL.h>

#include <sys/mman.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kovrane::pixelmem {

namespace {

constexpr size_t hugePage = size_t{2} << 20;
constexpr size_t granule = size_t{64} << 10;
// A block's pointer sits this far into its 2 MiB-aligned mapping: a pointer at any other
// offset is the system allocator's without a look at the table.
constexpr size_t header = 64;

constexpr uint32_t unstamped = UINT32_MAX;

struct Kept {
    char* base;
    size_t capacity;
    uint32_t since;  // the trim after the block was freed stamps it
    bool forTextures;  // prepared for the texture thread
};

struct Pool {
    std::mutex lock;
    std::unordered_map<const char*, size_t> live;  // mapping -> capacity
    std::multimap<size_t, Kept> kept;              // by capacity
    int64_t liveBytes = 0, keptBytes = 0, fresh = 0, reused = 0;
};

// Never destroyed: SDL may free blocks while the program's statics are torn down.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

SDL_malloc_func systemMalloc = std::malloc;
SDL_calloc_func systemCalloc = std::calloc;
SDL_realloc_func systemRealloc = std::realloc;
SDL_free_func systemFree = std::free;

std::atomic<std::thread::id> textureThread{};

bool onTextureThread() { return std::this_thread::get_id() == textureThread.load(std::memory_order_relaxed); }

bool mayBeOurs(const void* p) { return (reinterpret_cast<uintptr_t>(p) & (hugePage - 1)) == header; }

// Bytes of mapping for a request, or 0 when it cannot be had.
size_t capacityFor(size_t size) {
    if (size > (size_t{1} << 40)) return 0;
    return (size + header + granule - 1) / granule * granule;
}

char* mapBlock(size_t capacity) {
    const size_t span = capacity + hugePage;
    void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(m);
    const uintptr_t aligned = (start + hugePage - 1) & ~(uintptr_t{hugePage} - 1);
    if (aligned > start) munmap(m, aligned - start);
    const uintptr_t end = aligned + capacity;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
    if (capacity >= hugePage) madvise(reinterpret_cast<void*>(aligned), capacity, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// A block of at least the capacity; reused tells whether it held something before.
char* take(size_t capacity, bool& reused) {
    Pool& pl = pool();
    {
        std::lock_guard<std::mutex> held(pl.lock);
        // A kept block at most an eighth larger: pictures come back in the sizes they had. Blocks
        // prepared for textures are left to the texture thread.
        const bool textures = onTextureThread();
        auto it = pl.kept.lower_bound(capacity);
        while (it != pl.kept.end() && it->first <= capacity + capacity / 8 && it->second.forTextures && !textures)
            ++it;
        if (it != pl.kept.end() && it->first <= capacity + capacity / 8) {
            Kept k = it->second;
            pl.kept.erase(it);
            pl.keptBytes -= static_cast<int64_t>(k.capacity);
            pl.live.emplace(k.base, k.capacity);
            pl.liveBytes += static_cast<int64_t>(k.capacity);
            ++pl.reused;
            reused = true;
            return k.base;
        }
    }
    char* base = mapBlock(capacity);
    if (!base) return nullptr;
    std::lock_guard<std::mutex> held(pl.lock);
    pl.live.emplace(base, capacity);
    pl.liveBytes += static_cast<int64_t>(capacity);
    ++pl.fresh;
    reused = false;
    return base;
}

// Capacity of a live block of the pool, 0 for anything else.
size_t liveCapacity(const void* p) {
    if (!p || !mayBeOurs(p)) return 0;
    Pool& pl = pool();
    std::lock_guard<std::mutex> held(pl.lock);
    auto it = pl.live.find(static_cast<const char*>(p) - header);
    return it == pl.live.end() ? 0 : it->second;
}

void unmapAll(const std::vector<Kept>& blocks) {
    for (const Kept& k : blocks) munmap(k.base, k.capacity);
}

// Unmapping a block frees its pages, up to half a millisecond for tens of mebibytes: the texture
// thread hands its blocks to a thread of their own instead of spending its frame on them.
struct Unmapper {
    std::mutex lock;
    std::condition_variable wake, done;
    std::vector<Kept> pending;
    int64_t pendingBytes = 0;
    int64_t away = 0;  // blocks unmapped by the thread
    bool busy = false;
    bool running = false;
};

Unmapper& unmapper() {
    static Unmapper* u = new Unmapper;  // never destroyed, like the pool
    return *u;
}

void unmapLoop(Unmapper& u) {
    std::unique_lock<std::mutex> held(u.lock);
    for (;;) {
        u.wake.wait(held, [&] { return !u.pending.empty(); });
        std::vector<Kept> batch;
        batch.swap(u.pending);
        u.busy = true;
        held.unlock();
        unmapAll(batch);
        held.lock();
        for (const Kept& k : batch) u.pendingBytes -= static_cast<int64_t>(k.capacity);
        u.away += static_cast<int64_t>(batch.size());
        u.busy = false;
        if (u.pending.empty()) u.done.notify_all();
    }
}

// Unmaps blocks the pool let go of: on the texture thread through the unmapping thread, elsewhere at once.
void dispose(std::vector<Kept>& blocks) {
    if (blocks.empty()) return;
    if (onTextureThread()) {
        Unmapper& u = unmapper();
        std::lock_guard<std::mutex> held(u.lock);
        if (u.running) {
            for (const Kept& k : blocks) u.pendingBytes += static_cast<int64_t>(k.capacity);
            u.pending.insert(u.pending.end(), blocks.begin(), blocks.end());
            u.wake.notify_one();
            return;
        }
    }
    unmapAll(blocks);
}

// Adds a free block to the kept ones; over the limit, those kept longest go to drop (those
// freed since the last trim last), blocks prepared for textures after all others: a picture
// waiting for its upload is counting on them. Lock held.
void keep(Pool& pl, char* base, size_t capacity, bool forTextures, std::vector<Kept>& drop) {
    pl.kept.emplace(capacity, Kept{base, capacity, unstamped, forTextures});
    pl.keptBytes += static_cast<int64_t>(capacity);
    while (pl.keptBytes > keepLimit) {
        auto oldest = pl.kept.begin();
        for (auto k = pl.kept.begin(); k != pl.kept.end(); ++k)
            if (std::pair(k->second.forTextures, k->second.since) <
                std::pair(oldest->second.forTextures, oldest->second.since))
                oldest = k;
        drop.push_back(oldest->second);
        pl.keptBytes -= static_cast<int64_t>(oldest->second.capacity);
        pl.kept.erase(oldest);
    }
}

bool install() {
    SDL_GetMemoryFunctions(&systemMalloc, &systemCalloc, &systemRealloc, &systemFree);
    return SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, release) == 0;
}

// Before main, while only this thread runs: every later SDL allocation may come from the pool.
const bool installedAtStart = install();

}  // namespace

void* allocate(size_t size) {
    if (size < minBlock) return systemMalloc(size);
    const size_t capacity = capacityFor(size);
    bool reused = false;
    char* base = capacity ? take(capacity, reused) : nullptr;
    return base ? base + header : nullptr;
}

void* allocateZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const size_t bytes = count * size;
    if (bytes < minBlock) return systemCalloc(count, size);
    const size_t capacity = capacityFor(bytes);
    bool reused = false;
    char* base = capacity ? take(capacity, reused) : nullptr;
    if (!base) return nullptr;
    if (reused) std::memset(base + header, 0, bytes);  // fresh mappings are zero already
    return base + header;
}

void* reallocate(void* p, size_t size) {
    if (!p) return allocate(size);
    const size_t capacity = liveCapacity(p);
    if (!capacity) return systemRealloc(p, size);  // the system's blocks stay with it
    if (size == 0) {
        release(p);
        return nullptr;
    }
    if (size + header <= capacity) return p;
    void* moved = allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, p, capacity - header);
    release(p);
    return moved;
}

void release(void* p) {
    if (!p) return;
    if (!mayBeOurs(p)) {
        systemFree(p);
        return;
    }
    char* base = static_cast<char*>(p) - header;
    Pool& pl = pool();
    std::vector<Kept> drop;
    {
        std::unique_lock<std::mutex> held(pl.lock);
        auto it = pl.live.find(base);
        if (it == pl.live.end()) {
            held.unlock();
            systemFree(p);
            return;
        }
        const size_t capacity = it->second;
        pl.live.erase(it);
        pl.liveBytes -= static_cast<int64_t>(capacity);
        keep(pl, base, capacity, false, drop);
    }
    dispose(drop);
}

void prepare(size_t size) {
    if (size < minBlock) return;
    const size_t capacity = capacityFor(size);
    char* base = capacity ? mapBlock(capacity) : nullptr;
    if (!base) return;
    // Already zero: the writes only fault the pages in.
    for (size_t at = 0; at < capacity; at += 4096) static_cast<volatile char*>(base)[at] = 0;
    Pool& pl = pool();
    std::vector<Kept> drop;
    {
        std::lock_guard<std::mutex> held(pl.lock);
        ++pl.fresh;
        keep(pl, base, capacity, true, drop);
    }
    dispose(drop);
}

void setTextureThread() {
    textureThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    Unmapper& u = unmapper();
    std::lock_guard<std::mutex> held(u.lock);
    if (u.running) return;
    try {
        platform::startThread(unmapLoop, std::ref(u)).detach();
        u.running = true;
    } catch (const std::system_error&) {
        // No thread to be had: the texture thread unmaps its blocks itself.
    }
}

bool owns(const void* p) { return liveCapacity(p) != 0; }

bool installed() { return installedAtStart; }

void trim(uint32_t nowMs) {
    Pool& pl = pool();
    std::vector<Kept> drop;
    {
        std::lock_guard<std::mutex> held(pl.lock);
        for (auto it = pl.kept.begin(); it != pl.kept.end();) {
            if (it->second.since == unstamped) it->second.since = nowMs;
            if (nowMs - it->second.since < keepMs) {
                ++it;
                continue;
            }
            drop.push_back(it->second);
            pl.keptBytes -= static_cast<int64_t>(it->second.capacity);
            it = pl.kept.erase(it);
        }
    }
    dispose(drop);
}

void releaseKept() {
    Pool& pl = pool();
    std::vector<Kept> drop;
    {
        std::lock_guard<std::mutex> held(pl.lock);
        for (auto& [capacity, k] : pl.kept) drop.push_back(k);
        pl.kept.clear();
        pl.keptBytes = 0;
    }
    unmapAll(drop);
    awaitUnmapping();
}

void awaitUnmapping() {
    Unmapper& u = unmapper();
    std::unique_lock<std::mutex> held(u.lock);
    u.done.wait(held, [&] { return u.pending.empty() && !u.busy; });
}

Stats stats() {
    Pool& pl = pool();
    Stats s;
    {
        std::lock_guard<std::mutex> held(pl.lock);
        s = Stats{pl.liveBytes, pl.keptBytes, pl.fresh, pl.reused};
    }
    Unmapper& u = unmapper();
    std::lock_guard<std::mutex> held(u.lock);
    s.unmapping = u.pendingBytes;
    s.unmappedAway = u.away;
    return s;
}

}  // namespace kovrane::pixelmem
