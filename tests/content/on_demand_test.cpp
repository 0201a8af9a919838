// On-demand fetching against the local content server and its request log.
#include "content/Content.h"
#include "content/ContentFixture.h"
#include "content/Index.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace kovrane::phone {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string smallPicture(int i, size_t bytes) {
    std::string out(bytes, '\0');
    for (size_t k = 0; k < out.size(); ++k) out[k] = static_cast<char>((k * 13 + static_cast<size_t>(i)) & 0xff);
    return out;
}

// The start set in place and the index loaded, as when the game begins.
struct OnDemandCase : ::testing::Test {
    test::ContentTree tree;
    test::TempDir store;
    std::unique_ptr<test::ScopedCwd> cwd;
    std::unique_ptr<test::ContentServerProcess> server;

    void start(const std::vector<std::string>& serverArgs = {}) {
        server = std::make_unique<test::ContentServerProcess>(tree.dir.path, serverArgs);
        cwd = std::make_unique<test::ScopedCwd>(store.path);
        test::setUpContent(store.path, server->port);
        ASSERT_EQ(test::runWorker(), stateDone);
        ASSERT_TRUE(currentIndex());
    }
    void TearDown() override {
        waitFetchIdle(10s);
        module().gameLoopThread = std::thread::id();
        resetRun();
    }
    size_t requestsFor(const std::string& prefix) const { return server->count(prefix); }
    std::vector<std::string> targetsFor(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& t : server->targets())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(OnDemandCase, TwoThreadsOnOneSmallFolderMakeOnePackRequest) {
    for (int i = 0; i < 4; ++i) tree.add("world/MAP0002/p" + std::to_string(i) + ".png", smallPicture(i, 20000));
    ASSERT_NO_FATAL_FAILURE(start({"--fault", "slow:/pack/", "--slow-ms", "40"}));
    std::string a, b;
    std::thread first([&] { a = localFile("world/MAP0002/p0.png"); });
    std::thread second([&] { b = localFile("world/MAP0002/p3.png"); });
    first.join();
    second.join();
    EXPECT_EQ(a, contentPath("world/MAP0002/p0.png"));
    EXPECT_EQ(b, contentPath("world/MAP0002/p3.png"));
    EXPECT_EQ(store.read("content/world/MAP0002/p3.png"), tree.dir.read("world/MAP0002/p3.png"));
    EXPECT_EQ(requestsFor("/pack/world/MAP0002"), 1u);
    EXPECT_EQ(requestsFor("/f/world/MAP0002"), 0u);
    // The rest of the folder came with the pack.
    EXPECT_FALSE(requestFile("world/MAP0002/p1.png"));
}

TEST_F(OnDemandCase, ABatchOf300NamesGoesAs120And120And60) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name = "world/MAP0003/t" + std::to_string(1000 + i) + ".png";
        tree.add(name, smallPicture(i, 600));
        names.push_back(name);
    }
    ASSERT_NO_FATAL_FAILURE(start());
    names.push_back(names[5]);                 // a repeat
    names.push_back("world/MAP0003/nothere.png");  // not listed: dropped by the worker
    names.push_back("../escape.png");
    prefetchFiles(names);
    ASSERT_TRUE(waitFetchIdle(20s));
    std::vector<size_t> sizes;
    for (const std::string& t : targetsFor("/some/world/MAP0003"))
        sizes.push_back(static_cast<size_t>(std::count(t.begin(), t.end(), ',')) + 1);
    // The batches go out side by side on lanes of their own, so they may reach the server in any order.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{60, 120, 120}));
    EXPECT_EQ(requestsFor("/f/world/MAP0003"), 0u);
    for (size_t i = 0; i < 300; i += 37) EXPECT_EQ(store.read("content/" + names[i]), tree.dir.read(names[i]));
    // Everything current now: a second prefetch asks nothing.
    prefetchFiles(names);
    ASSERT_TRUE(waitFetchIdle(10s));
    EXPECT_EQ(targetsFor("/some/world/MAP0003").size(), 3u);
}

TEST(OnDemandChunks, ByCountAndBytes) {
    const int64_t mib = 1048576;
    struct Case {
        std::vector<int64_t> sizes;
        std::vector<size_t> ends;
    };
    std::vector<Case> cases = {
        {std::vector<int64_t>(300, 600), {120, 240, 300}},
        {{6 * mib, 1000, 1000}, {1, 3}},            // a first file above 4 MiB goes alone
        {{2 * mib, 2 * mib, 1}, {2, 3}},            // exactly 4 MiB stays together
        {{1000, 4 * mib, 1000}, {1, 2, 3}},         // a later file that would pass 4 MiB starts the next
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(batchChunkEnds(c.sizes), c.ends);
}

TEST_F(OnDemandCase, ANameAnswered404IsNotAskedAgain) {
    tree.add("world/MAP0004/gone.png", smallPicture(1, 3000));
    ASSERT_NO_FATAL_FAILURE(start({"--status", "404:/f/world/MAP0004/gone.png"}));
    const std::string name = "world/MAP0004/gone.png";
    EXPECT_TRUE(requestFile(name));
    EXPECT_EQ(localFile(name), "");
    EXPECT_EQ(requestsFor("/f/world/MAP0004"), 1u);
    EXPECT_FALSE(requestFile(name));
    EXPECT_EQ(localFile(name), "");
    EXPECT_TRUE(hasFile(name));  // still listed
    // An older copy is handed out, and still nothing is asked.
    store.write("content/" + name, "an older copy");
    EXPECT_EQ(localFile(name), contentPath(name));
    EXPECT_EQ(requestsFor("/f/world/MAP0004"), 1u);
}

TEST_F(OnDemandCase, TheGameLoopNeverAsksTheServer) {
    tree.add("world/MAP0005/a.png", smallPicture(1, 3000));
    tree.add("world/MAP0005/b.png", smallPicture(2, 3000));
    tree.add("world/MAP0006/solo.png", smallPicture(3, 3000));
    ASSERT_NO_FATAL_FAILURE(start({"--fault", "slow:/", "--slow-ms", "20"}));
    test::DrivenClock clock;
    module().gameLoopThread = std::this_thread::get_id();
    Stats before = takeStats();
    EXPECT_TRUE(before.indexHeld);

    const std::string name = "world/MAP0005/a.png";
    EXPECT_TRUE(requestFile(name));
    EXPECT_TRUE(hasFile(name));
    EXPECT_EQ(localFile(name), "");  // queued for the worker
    // Unlisted: nothing comes, even with a file of that name here.
    store.write("content/world/MAP0005/stray.png", "x");
    EXPECT_FALSE(requestFile("world/MAP0005/stray.png"));
    EXPECT_FALSE(hasFile("world/MAP0005/stray.png"));
    EXPECT_EQ(localFile("world/MAP0005/stray.png"), "");
    // A stale copy is handed out at once while the new one is brought.
    store.write("content/world/MAP0006/solo.png", "stale");
    EXPECT_EQ(localFile("world/MAP0006/solo.png"), contentPath("world/MAP0006/solo.png"));
    prefetchFiles({"world/MAP0005/b.png"});

    ASSERT_TRUE(waitFetchIdle(20s));
    EXPECT_EQ(store.read("content/" + name), tree.dir.read(name));
    EXPECT_EQ(store.read("content/world/MAP0006/solo.png"), tree.dir.read("world/MAP0006/solo.png"));
    EXPECT_EQ(store.read("content/world/MAP0005/b.png"), tree.dir.read("world/MAP0005/b.png"));
    Stats after = takeStats();
    EXPECT_EQ(after.mainThreadAsks, 0);
    EXPECT_GT(after.asks, before.asks);  // the worker did ask
    EXPECT_EQ(after.lateAsks - before.lateAsks, 2);
    EXPECT_FALSE(requestFile(name));  // brought and marked present
    EXPECT_EQ(localFile(name), contentPath(name));
}

TEST_F(OnDemandCase, AMissingNameIsLookedAtAgainAtMostOnceASecond) {
    tree.add("world/MAP0007/a.png", smallPicture(1, 3000));
    ASSERT_NO_FATAL_FAILURE(start());
    test::DrivenClock clock;
    module().gameLoopThread = std::this_thread::get_id();
    const std::string name = "world/MAP0007/a.png";
    EXPECT_TRUE(requestFile(name));
    // The file arrives behind the module's back: within the second the answer stays.
    fs::create_directories(store.file("content/world/MAP0007"));
    fs::copy_file(tree.path(name), store.file("content/" + name));
    int64_t t = test::mtimeOf(tree.path(name));
    setFileTimes(store.file("content/" + name), t, t);
    clock.advanceMs(999);
    EXPECT_TRUE(requestFile(name));
    clock.advanceMs(2);
    EXPECT_FALSE(requestFile(name));
    EXPECT_EQ(requestsFor("/f/world/MAP0007"), 0u);
}

TEST_F(OnDemandCase, WithoutRemoteContentNothingIsFetched) {
    tree.add("world/MAP0008/a.png", smallPicture(1, 3000));
    ASSERT_NO_FATAL_FAILURE(start());
    setRemoteContent(false);
    prefetchFiles({"world/MAP0008/a.png"});
    EXPECT_FALSE(requestFile("world/MAP0008/a.png"));
    EXPECT_EQ(localFile("world/MAP0008/a.png"), "");
    ASSERT_TRUE(waitFetchIdle(5s));
    EXPECT_EQ(requestsFor("/some/world/MAP0008") + requestsFor("/f/world/MAP0008"), 0u);
    setRemoteContent(true);
}

// The program ends while the worker is inside a slow pack download: the worker
// is stopped before the module's globals go, and the exit is clean (under the
// sanitizer build a touch of freed state would fail the exit code).
TEST_F(OnDemandCase, QuittingMidFetchIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < 4; ++i) tree.add("world/MAP0009/p" + std::to_string(i) + ".png", smallPicture(i, 60000));
    EXPECT_EXIT(
        {
            ASSERT_NO_FATAL_FAILURE(start({"--fault", "slow:/pack/world/MAP0009", "--slow-ms", "200"}));
            // The server goes last at exit (it holds the test's pipe): after the worker's stop,
            // which runs first as it was registered later.
            static pid_t serverPid = server->process.pid;
            std::atexit([] { ::kill(serverPid, SIGKILL); });
            module().gameLoopThread = std::this_thread::get_id();
            localFile("world/MAP0009/p0.png");  // queued for the worker
            for (int i = 0; i < 100 && !fetchWorkerBusy(); ++i) std::this_thread::sleep_for(10ms);
            // The server logs the request as its slow answer starts: inside the download.
            for (int i = 0; i < 2000 && requestsFor("/pack/world/MAP0009") == 0; ++i) std::this_thread::sleep_for(5ms);
            std::exit(fetchWorkerBusy() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kovrane::phone
