#include "platform/Heap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The software GL renderer takes and frees megabytes of small blocks every frame. With the C library's
// own setting each free hands the heap's top back to the system and the next frame faults it in again;
// kept, the same memory serves the next round.
namespace kovrane {
namespace {

// Minor page faults per round of 100 written 64 KiB blocks, taken and freed.
long heapRoundFaults() {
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
    return (after.ru_minflt - before.ru_minflt) / 10;
}

// The round runs in a fresh start of this program (the setting is the whole process's, and a forked
// child would inherit the test program's heap, whose live blocks may sit above the freed ones): asked
// by the environment, it runs before main, writes its count to the given descriptor and ends.
const bool heapRoundChild = [] {
    const char* mode = std::getenv("KOVRANE_HEAP_ROUND");
    const char* fd = std::getenv("KOVRANE_HEAP_ROUND_FD");
    if (!mode || !fd) return false;
    long result = -1;
    if (std::strcmp(mode, "keep") != 0 || platform::keepFreedHeap(32u << 20)) result = heapRoundFaults();
    const ssize_t written = ::write(std::atoi(fd), &result, sizeof result);
    ::_exit(written == sizeof result ? 0 : 1);
}();

// keep: keepFreedHeap first. -1 when the child failed.
long freshHeapRoundFaults(bool keep) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::setenv("KOVRANE_HEAP_ROUND", keep ? "keep" : "plain", 1);
        ::setenv("KOVRANE_HEAP_ROUND_FD", std::to_string(pipeFds[1]).c_str(), 1);
        char* const argv[] = {self, nullptr};
        ::execv(self, argv);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    long result = -1;
    if (child < 0 || ::read(pipeFds[0], &result, sizeof result) != sizeof result) result = -1;
    ::close(pipeFds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return result;
}

TEST(KeepFreedHeap, FreedBlocksServeTheNextRoundWithoutNewPages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
#endif
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the setting is the GNU C library's";
#endif
    (void)heapRoundChild;
    const long plain = freshHeapRoundFaults(false), kept = freshHeapRoundFaults(true);
    ASSERT_GE(plain, 0);
    ASSERT_GE(kept, 0) << "the setting was refused";
    // 100 blocks of 64 KiB are 1600 pages: handed back, most of them fault in again every round.
    EXPECT_GT(plain, 800) << "the C library's own setting no longer hands the heap's top back";
    EXPECT_LT(kept, 50) << plain;
}

}  // namespace
}  // namespace kovrane
