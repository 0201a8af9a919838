// The fetch worker's queue and the single-flight keys, without a server. Also
// built alone under ThreadSanitizer (tests/CMakeLists.txt).
#include "content/FetchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kovrane::phone {
namespace {

using namespace std::chrono_literals;

// Holds the worker inside one item until opened.
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    int entered = 0;
    void pass() {
        std::unique_lock<std::mutex> hold(lock);
        ++entered;
        cv.notify_all();
        cv.wait(hold, [this] { return open; });
    }
    void waitEntered(int n) {
        std::unique_lock<std::mutex> hold(lock);
        cv.wait_for(hold, 5s, [&] { return entered >= n; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        cv.notify_all();
    }
};

TEST(FetchQueue, AnItemIsQueuedOnceUntilItIsDone) {
    Gate gate;
    std::mutex doneLock;
    std::vector<std::string> done;
    // Leaked on purpose, like the module's queue: its detached worker outlives the test.
    auto* queue = new FetchQueue([&](const std::string& item) {
        if (item == "first") gate.pass();
        std::lock_guard<std::mutex> hold(doneLock);
        done.push_back(item);
    });
    EXPECT_FALSE(queue->started());
    EXPECT_TRUE(queue->push("first"));
    EXPECT_TRUE(queue->started());
    gate.waitEntered(1);
    EXPECT_FALSE(queue->push("first"));  // under way
    EXPECT_TRUE(queue->push("batch"));
    EXPECT_FALSE(queue->push("batch"));  // waiting in the queue
    EXPECT_EQ(queue->size(), 1u);
    gate.release();
    ASSERT_TRUE(queue->waitIdle(5s));
    EXPECT_TRUE(queue->push("batch"));  // done, so it may come again
    ASSERT_TRUE(queue->waitIdle(5s));
    std::lock_guard<std::mutex> hold(doneLock);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "batch", "batch"}));
    EXPECT_TRUE(queue->stop(5s));
}

TEST(FetchQueue, StopWaitsForTheItemUnderWayAndTakesNoMore) {
    Gate gate;
    std::atomic<int> worked{0};
    auto* queue = new FetchQueue([&](const std::string& item) {
        if (item == "slow") gate.pass();
        ++worked;
    });
    queue->push("slow");
    queue->push("next");
    gate.waitEntered(1);
    EXPECT_FALSE(queue->stop(50ms));  // still inside "slow"
    gate.release();
    EXPECT_TRUE(queue->stop(5s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(worked.load(), 1);  // "next" was never taken
    EXPECT_FALSE(queue->push("later"));
}

TEST(SingleFlight, OneFetchPerKeyTheOthersWait) {
    SingleFlight flight;
    std::atomic<int> fetches{0}, ran{0}, waited{0}, started{0};
    std::atomic<bool> fetching{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&] {
            ++started;
            bool mine = flight.run("p:world/MAP0002", [&] {
                ++fetches;
                fetching = true;
                // Held until every thread is on its way in, however slowly a loaded machine starts them.
                const auto giveUp = std::chrono::steady_clock::now() + 5s;
                while (started.load() < 6 && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
                std::this_thread::sleep_for(100ms);
            });
            // Whoever waited comes back only after the fetch ended.
            if (!mine) {
                EXPECT_TRUE(fetching.load());
            }
            (mine ? ran : waited)++;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(fetches.load(), ran.load());
    EXPECT_EQ(ran.load() + waited.load(), 6);
    EXPECT_LT(ran.load(), 6);  // they overlapped: at least one waited instead of fetching
    // Another key is not held up by the first, and a key is free again afterwards.
    EXPECT_TRUE(flight.run("f:ui/a.png", [] {}));
    EXPECT_TRUE(flight.run("p:world/MAP0002", [] {}));
}

}  // namespace
}  // namespace kovrane::phone
