// The pool behind SDL's large allocations: blocks kept by size and handed out
// again, zeroed when asked, the system's own blocks left to the system, and the
// kept memory bounded in bytes and in time.

#include "assets/PixelMemory.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace kovrane {
namespace {

constexpr size_t MiB = size_t{1} << 20;

// Each test starts with nothing kept, so what it frees is all there is to reuse.
struct PixelMemory : ::testing::Test {
    void SetUp() override { pixelmem::releaseKept(); }
    void TearDown() override { pixelmem::releaseKept(); }
};

TEST_F(PixelMemory, SmallRequestsStayWithTheSystemAllocator) {
    for (size_t size : {size_t{1}, size_t{4096}, pixelmem::minBlock - 1}) {
        void* p = pixelmem::allocate(size);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(pixelmem::owns(p)) << size;
        std::memset(p, 1, size);
        pixelmem::release(p);
    }
    void* big = pixelmem::allocate(pixelmem::minBlock);
    EXPECT_TRUE(pixelmem::owns(big));
    pixelmem::release(big);
    // A large block of the system allocator is freed by it.
    void* system = std::malloc(3 * MiB);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(pixelmem::owns(system));
    pixelmem::release(system);
}

TEST_F(PixelMemory, AFreedBlockServesTheNextRequestOfAboutItsSize) {
    const struct {
        size_t first, second;
        bool reused;
    } cases[] = {
        {4 * MiB, 4 * MiB, true},
        {16 * MiB + 72, 16 * MiB + 72, true},  // a 2048 x 2048 surface as SDL asks for it
        {4 * MiB, 4 * MiB - 100000, true},
        {4 * MiB, 4 * MiB + 65536, false},   // does not fit
        {5 * MiB, 4 * MiB, false},           // would waste more than an eighth
        {4 * MiB + 300000, 4 * MiB, true},   // wastes less
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        pixelmem::releaseKept();
        void* first = pixelmem::allocate(c.first);
        ASSERT_NE(first, nullptr);
        std::memset(first, 0x5A, c.first);
        pixelmem::release(first);
        const pixelmem::Stats before = pixelmem::stats();
        EXPECT_GE(before.keptBytes, static_cast<int64_t>(c.first));
        void* second = pixelmem::allocate(c.second);
        ASSERT_NE(second, nullptr);
        const pixelmem::Stats after = pixelmem::stats();
        EXPECT_EQ(second == first, c.reused);
        EXPECT_EQ(after.reused - before.reused, c.reused ? 1 : 0);
        EXPECT_EQ(after.fresh - before.fresh, c.reused ? 0 : 1);
        std::memset(second, 0x33, c.second);  // all of it is writable
        pixelmem::release(second);
    }
}

TEST_F(PixelMemory, ZeroedRequestsAreZeroOnReusedBlocksToo) {
    void* dirty = pixelmem::allocate(6 * MiB);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, 6 * MiB);
    pixelmem::release(dirty);
    auto* zeroed = static_cast<unsigned char*>(pixelmem::allocateZeroed(3, 2 * MiB));
    ASSERT_EQ(static_cast<void*>(zeroed), dirty);  // the same block again
    size_t nonZero = 0;
    for (size_t i = 0; i < 6 * MiB; ++i) nonZero += zeroed[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    pixelmem::release(zeroed);
    EXPECT_EQ(pixelmem::allocateZeroed(SIZE_MAX / 2, 4), nullptr);  // the product overflows
}

TEST_F(PixelMemory, ReallocationKeepsTheContents) {
    auto* p = static_cast<unsigned char*>(pixelmem::allocate(2 * MiB));
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < 2 * MiB; ++i) p[i] = static_cast<unsigned char>(i * 7);
    // Shrinking keeps the block; growing moves the bytes into a larger one.
    EXPECT_EQ(pixelmem::reallocate(p, MiB + 5), p);
    auto* grown = static_cast<unsigned char*>(pixelmem::reallocate(p, 9 * MiB));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(pixelmem::owns(grown));
    size_t wrong = 0;
    for (size_t i = 0; i < 2 * MiB; ++i) wrong += grown[i] != static_cast<unsigned char>(i * 7);
    EXPECT_EQ(wrong, 0u);
    std::memset(grown + 2 * MiB, 1, 7 * MiB);
    pixelmem::release(grown);

    // A block of the system allocator grows with the system allocator.
    auto* system = static_cast<unsigned char*>(pixelmem::allocate(1000));
    std::memcpy(system, "pixels", 7);
    system = static_cast<unsigned char*>(pixelmem::reallocate(system, 3 * MiB));
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(pixelmem::owns(system));
    EXPECT_STREQ(reinterpret_cast<char*>(system), "pixels");
    pixelmem::release(system);

    void* fromNothing = pixelmem::reallocate(nullptr, 2 * MiB);
    EXPECT_TRUE(pixelmem::owns(fromNothing));
    EXPECT_EQ(pixelmem::reallocate(fromNothing, 0), nullptr);
    EXPECT_FALSE(pixelmem::owns(fromNothing));
}

TEST_F(PixelMemory, KeptMemoryIsBoundedInBytesAndInTime) {
    // Blocks are only mapped here, never touched: the limit is tested without the memory.
    const size_t block = 32 * MiB;
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(pixelmem::allocate(block));
    pixelmem::release(blocks[0]);
    pixelmem::trim(1000);  // stamps the first as freed at 1000
    for (int i = 1; i < 6; ++i) pixelmem::release(blocks[i]);
    EXPECT_LE(pixelmem::stats().keptBytes, pixelmem::keepLimit);
    EXPECT_GE(pixelmem::stats().keptBytes, pixelmem::keepLimit - static_cast<int64_t>(block) - int64_t{1 << 21});
    // The block kept longest went first.
    void* again = pixelmem::allocate(block);
    EXPECT_NE(again, blocks[0]);
    EXPECT_NE(std::find(blocks.begin() + 1, blocks.end(), again), blocks.end());
    pixelmem::release(again);

    pixelmem::trim(5000);  // stamps the rest
    const int64_t kept = pixelmem::stats().keptBytes;
    pixelmem::trim(5000 + pixelmem::keepMs - 1);
    EXPECT_EQ(pixelmem::stats().keptBytes, kept);
    pixelmem::trim(5000 + pixelmem::keepMs);
    EXPECT_EQ(pixelmem::stats().keptBytes, 0);
}

TEST_F(PixelMemory, PreparedBlocksAreLeftToTheTextureThread) {
    pixelmem::setTextureThread();  // this test's thread makes the textures
    pixelmem::prepare(8 * MiB);
    const pixelmem::Stats prepared = pixelmem::stats();
    EXPECT_GE(prepared.keptBytes, static_cast<int64_t>(8 * MiB));
    // Another thread asking for that size gets memory of its own.
    void* elsewhere = nullptr;
    std::thread([&] { elsewhere = pixelmem::allocate(8 * MiB); }).join();
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(pixelmem::stats().reused, prepared.reused);
    EXPECT_EQ(pixelmem::stats().keptBytes, prepared.keptBytes);
    // The texture thread gets the prepared block, its pages already there.
    void* texture = pixelmem::allocate(8 * MiB);
    EXPECT_EQ(pixelmem::stats().reused, prepared.reused + 1);
    EXPECT_EQ(pixelmem::stats().keptBytes, 0);
    pixelmem::release(texture);
    pixelmem::release(elsewhere);
    // Blocks freed by any thread serve any thread.
    void* again = nullptr;
    std::thread([&] { again = pixelmem::allocate(8 * MiB); }).join();
    EXPECT_TRUE(again == texture || again == elsewhere);
    pixelmem::release(again);
    const int64_t kept = pixelmem::stats().keptBytes;
    pixelmem::prepare(pixelmem::minBlock - 1);  // small ones go to the system allocator anyway
    EXPECT_EQ(pixelmem::stats().keptBytes, kept);
}

TEST_F(PixelMemory, OverTheLimitPreparedBlocksGoLast) {
    pixelmem::setTextureThread();
    pixelmem::prepare(4 * MiB);
    pixelmem::trim(1000);  // the prepared block is now the one kept longest
    // Blocks only mapped, never touched: freed ones push the kept bytes over the limit.
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(pixelmem::allocate(32 * MiB));
    for (void* b : blocks) pixelmem::release(b);
    EXPECT_LE(pixelmem::stats().keptBytes, pixelmem::keepLimit);
    const int64_t reused = pixelmem::stats().reused;
    void* texture = pixelmem::allocate(4 * MiB);
    EXPECT_EQ(pixelmem::stats().reused, reused + 1);
    pixelmem::release(texture);
    // Prepared blocks alone are bounded too.
    for (int i = 0; i < 3; ++i) pixelmem::prepare(pixelmem::keepLimit / 2);
    EXPECT_LE(pixelmem::stats().keptBytes, pixelmem::keepLimit);
}

// Whether the page holding a block's start is still mapped.
bool mapped(const void* block) {
    const auto page = reinterpret_cast<uintptr_t>(block) & ~uintptr_t{4095};
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(page), 4096, &resident) == 0 || errno != ENOMEM;
}

// How many of the blocks are unmapped.
int unmapped(const std::vector<void*>& blocks) {
    return static_cast<int>(std::count_if(blocks.begin(), blocks.end(), [](void* b) { return !mapped(b); }));
}

TEST_F(PixelMemory, TheTextureThreadLeavesUnmappingToAnotherThread) {
    // Only mapped, never touched. Four fit under the limit, the fifth pushes the first out.
    const size_t block = 30 * MiB;
    auto releaseFive = [&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 5; ++i) blocks.push_back(pixelmem::allocate(block));
        pixelmem::release(blocks[0]);
        pixelmem::trim(1000);  // the first is the oldest
        for (int i = 1; i < 5; ++i) pixelmem::release(blocks[i]);
        EXPECT_LE(pixelmem::stats().keptBytes, pixelmem::keepLimit);
        return blocks;
    };

    // This thread makes the textures from here on: a thread started later cannot be taken for one an
    // earlier test made textures on and let end (thread ids are reused).
    pixelmem::setTextureThread();

    // Any other thread unmaps what the pool drops before release returns.
    const int64_t awayBefore = pixelmem::stats().unmappedAway;
    std::vector<void*> other;
    std::thread([&] {
        other = releaseFive();
        EXPECT_FALSE(mapped(other[0]));
    }).join();
    EXPECT_EQ(pixelmem::stats().unmappedAway, awayBefore);
    pixelmem::releaseKept();

    // The unmapping thread counts a block after its munmap returns: the counts are read once it is done.
    const std::vector<void*> own = releaseFive();
    pixelmem::awaitUnmapping();
    EXPECT_EQ(unmapped(own), 1);
    EXPECT_FALSE(mapped(own[0]));
    EXPECT_EQ(pixelmem::stats().unmappedAway, awayBefore + 1);
    // What the texture thread trims goes the same way; releaseKept returns with everything unmapped.
    pixelmem::trim(5000);  // stamps the rest
    pixelmem::trim(5000 + pixelmem::keepMs);
    EXPECT_EQ(pixelmem::stats().keptBytes, 0);
    pixelmem::awaitUnmapping();
    EXPECT_EQ(unmapped(own), 5);
    EXPECT_EQ(pixelmem::stats().unmappedAway, awayBefore + 5);
    pixelmem::releaseKept();
    EXPECT_EQ(pixelmem::stats().unmapping, 0);
}

TEST_F(PixelMemory, SdlSurfacesOfASizeSeenBeforeTakeNoFreshMemory) {
    ASSERT_TRUE(pixelmem::installed());
    SDL_Surface* first = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(first, nullptr);
    const pixelmem::Stats made = pixelmem::stats();
    SDL_FreeSurface(first);
    EXPECT_GE(pixelmem::stats().keptBytes, 4ll * 1024 * 768);
    SDL_Surface* second = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(second, nullptr);
    const pixelmem::Stats remade = pixelmem::stats();
    EXPECT_EQ(remade.fresh, made.fresh);
    EXPECT_EQ(remade.reused, made.reused + 1);
    // SDL clears a new surface whatever memory it got.
    SDL_Surface* dirty = second;
    std::memset(dirty->pixels, 0xFF, static_cast<size_t>(dirty->pitch) * dirty->h);
    SDL_FreeSurface(dirty);
    SDL_Surface* third = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(third, nullptr);
    const auto* px = static_cast<const uint32_t*>(third->pixels);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1024 * 768 - 1], 0u);
    SDL_FreeSurface(third);
}

TEST_F(PixelMemory, ManyThreadsAllocatingAndFreeingKeepTheirOwnBytes) {
    const pixelmem::Stats before = pixelmem::stats();
    std::vector<std::thread> threads;
    std::vector<int> corrupted(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t, &corrupted] {
            uint32_t seed = 17u + static_cast<uint32_t>(t);
            for (int round = 0; round < 60; ++round) {
                seed = seed * 1103515245u + 12345u;
                const size_t size = MiB + (seed >> 8) % (3 * MiB);
                auto* p = static_cast<unsigned char*>(pixelmem::allocate(size));
                if (!p) {
                    ++corrupted[t];
                    continue;
                }
                const auto mark = static_cast<unsigned char>(t * 31 + round);
                std::memset(p, mark, size);
                std::this_thread::yield();
                if (p[0] != mark || p[size / 2] != mark || p[size - 1] != mark) ++corrupted[t];
                pixelmem::release(p);
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(corrupted[t], 0) << t;
    const pixelmem::Stats after = pixelmem::stats();
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_GT(after.reused, before.reused);
}

}  // namespace
}  // namespace kovrane
