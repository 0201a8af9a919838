#include "platform/Heap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// The software GL renderer takes and frees megabytes of small blocks every frame. With the C library's
// own setting each free hands the heap's top back to the system and the next frame faults it in again;
// kept, the same memory serves the next round.
namespace kovrane {
namespace {

// Minor page faults per round of 100 written 64 KiB blocks, taken and freed, in a child process of its
// own (the setting is the whole process's); keep: keepFreedHeap first. -1 when the child failed.
long heapRoundFaults(bool keep) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        long result = -1;
        if (!keep || platform::keepFreedHeap(32u << 20)) {
            std::vector<void*> blocks(100);
            auto round = [&] {
                for (void*& b : blocks) {
                    b = std::malloc(64 << 10);
                    if (b) std::memset(b, 1, 64 << 10);
                }
                for (void* b : blocks) std::free(b);
            };
            round();  // the first round grows the heap either way
            rusage before{}, after{};
            ::getrusage(RUSAGE_SELF, &before);
            for (int i = 0; i < 10; ++i) round();
            ::getrusage(RUSAGE_SELF, &after);
            result = (after.ru_minflt - before.ru_minflt) / 10;
        }
        const ssize_t written = ::write(pipeFds[1], &result, sizeof result);
        ::_exit(written == sizeof result ? 0 : 1);
    }
    ::close(pipeFds[1]);
    long result = -1;
    if (child < 0 || ::read(pipeFds[0], &result, sizeof result) != sizeof result) result = -1;
    ::close(pipeFds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return result;
}

TEST(KeepFreedHeap, FreedBlocksServeTheNextRoundWithoutNewPages) {
    const long plain = heapRoundFaults(false), kept = heapRoundFaults(true);
    ASSERT_GE(plain, 0);
    ASSERT_GE(kept, 0) << "the setting was refused";
    // 100 blocks of 64 KiB are 1600 pages: handed back, most of them fault in again every round.
    EXPECT_GT(plain, 800) << "the C library's own setting no longer hands the heap's top back";
    EXPECT_LT(kept, 50) << plain;
}

}  // namespace
}  // namespace kovrane
