// Every thread of the client starts through platform::startThread, which gives it a signal stack of
// its own: a stack overflow on a thread without one kills the process with no crash report.

#include "content/FetchQueue.h"

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(ThreadStart, NoThreadStartsOutsideTheHelper) {
    // A thread made in place (std::thread(...), std::thread t(...)) or by the system's own calls.
    const std::regex start(
        R"(\bstd::j?thread\s*[({]|\bstd::j?thread\s+\w+\s*[({]|\bpthread_create\s*\(|\bSDL_CreateThread\w*\s*\()");
    int scanned = 0;
    const std::string offenders = kovrane::test::sourceLinesMatching(start, {"thread", "Thread"}, "platform/Thread.h", scanned);
    EXPECT_GT(scanned, 100) << "the source folders were not found";
    EXPECT_EQ(offenders, "") << "start threads with platform::startThread";
}

TEST(ThreadStart, TheFetchWorkerHasASignalStack) {
    auto onStack = std::make_shared<std::atomic<int>>(-1);
    // The worker is detached and may still be leaving its loop after stop(): the queue is never freed.
    auto* queue = new kovrane::phone::FetchQueue([onStack](const std::string&) {
        stack_t current{};
        *onStack = sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) ? 1 : 0;
    });
    ASSERT_TRUE(queue->push("a"));
    ASSERT_TRUE(queue->waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(onStack->load(), 1);
    queue->stop(std::chrono::seconds(10));
}

}  // namespace
