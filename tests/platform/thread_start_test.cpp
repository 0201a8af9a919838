// Every thread of the client starts through platform::startThread, which gives it a signal stack of
// its own: a stack overflow on a thread without one kills the process with no crash report.

#include "content/FetchQueue.h"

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
    namespace fs = std::filesystem;
    const fs::path root = KOVRANE_SOURCE_ROOT;
    // A thread made in place (std::thread(...), std::thread t(...)) or by the system's own calls.
    const std::regex start(
        R"(\bstd::j?thread\s*[({]|\bstd::j?thread\s+\w+\s*[({]|\bpthread_create\s*\(|\bSDL_CreateThread\w*\s*\()");
    std::string offenders;
    int scanned = 0;
    for (const char* folder : {"core", "assets", "ui", "net", "world", "control", "hud", "combat", "items", "improve",
                               "trade", "social", "travel", "content", "sound", "devtools", "platform"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            if (fs::relative(p, root) == fs::path("platform/Thread.h")) continue;
            std::ifstream in(p);
            std::string line;
            int number = 0;
            ++scanned;
            while (std::getline(in, line)) {
                ++number;
                if (std::regex_search(line, start))
                    offenders += fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line + "\n";
            }
        }
    }
    EXPECT_GT(scanned, 100) << "the source folders were not found under " << root;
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
