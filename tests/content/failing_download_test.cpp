// A file the content server fails to send, wanted every 5 s as the look-again for missing files wants it:
// it is asked for with a doubling wait, once however many threads want it at one moment, and named once
// per run of failures; the folder's pack before it likewise. A listing that names a newer copy has it
// asked for at once; after the server heals, the file comes within the longest wait.
#include "content/Backoff.h"
#include "content/ContentFixture.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "content/OnDemand.h"
#include "content/Progress.h"
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace kovrane::phone {
namespace {

using namespace std::chrono_literals;

const std::string kFailingFile = "swap/sign.png";
const std::string kFailingBytes(900, 's');
constexpr uint32_t kLookAgainEveryMs = 5000;

// One run of the content module against the content server started with `serverArgs`; the clock moves
// only when the test moves it, and the wait's drawn part is none.
struct FailingRun {
    test::ContentTree tree;
    test::TempDir store;
    std::unique_ptr<test::ScopedCwd> cwd;
    std::unique_ptr<test::ContentServerProcess> server;
    clock::Driven clockNow;
    uint32_t startMs = 0;

    ~FailingRun() {
        clock::drive(nullptr);
        failedAsks().setDraw(nullptr);
        waitFetchIdle(10s);
        resetRun();
        setRemoteContent(false);
    }
    void start(const std::vector<std::string>& serverArgs) {
        tree.add(kFailingFile, kFailingBytes);
        tree.add("swap/other.png", std::string(700, 'o'));  // a folder of two: its pack is asked for first
        server = std::make_unique<test::ContentServerProcess>(tree.dir.path, serverArgs);
        cwd = std::make_unique<test::ScopedCwd>(store.path);
        test::setUpContent(store.path, server->port);
        ASSERT_EQ(test::runWorker(), stateDone);
        ASSERT_EQ(server->count("/f/swap/"), 0u) << "not a start file";
        clockNow.advanceMs(clock::ticks());
        clock::drive(&clockNow);
        startMs = clock::ticks();
        failedAsks().setDraw([] { return 0.0; });
    }
    uint32_t seconds() const { return (clock::ticks() - startMs) / 1000; }
    // One look-again's worth of wanting the file: the decoder that reads the picture and the one that sizes
    // it at the same moment, and one more just after them. True when the server's copy is here.
    bool lookAgain() {
        clockNow.advanceMs(kLookAgainEveryMs);
        std::thread reader([] { localFile(kFailingFile); }), sizer([] { localFile(kFailingFile); });
        reader.join();
        sizer.join();
        const std::string path = localFile(kFailingFile);
        return !path.empty() && store.read("content/" + kFailingFile) == kFailingBytes;
    }
    size_t fileAsks() const { return server->count("/f/" + kFailingFile); }
    size_t packAsks() const { return server->count("/pack/swap"); }
    size_t failureLines() const {
        const std::vector<std::string> log = test::readLines(store.file("client.log"));
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("download failed: " + kFailingFile) != std::string::npos;
        }));
    }
};

// The index with the file's line naming another copy (other size and time), made the run's listing.
void listNewerCopy() {
    IndexPtr index = currentIndex();
    ASSERT_NE(index, nullptr);
    std::string text = index->text;
    const size_t at = text.find("\nsign.png\t");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, "sign.png\t901\t1999999999");
    setCurrentIndex(parseIndex(text));
    forgetListings();
}

TEST(FailingDownload, IsAskedForWithADoublingWaitOnceAtATimeAndNamedOnce) {
    FailingRun run;
    ASSERT_NO_FATAL_FAILURE(run.start({"--status", "500:/pack/swap", "--status", "500:/f/swap/"}));
    std::vector<uint32_t> fileAsked, packAsked;
    size_t files = 0, packs = 0;
    while (run.seconds() < 600) {  // ten minutes, 120 look-agains
        EXPECT_FALSE(run.lookAgain());
        const size_t f = run.fileAsks(), p = run.packAsks();
        EXPECT_LE(f, files + 1) << "one ask at " << run.seconds() << " s";
        EXPECT_LE(p, packs + 1) << "one pack at " << run.seconds() << " s";
        if (f > files) fileAsked.push_back(run.seconds());
        if (p > packs) packAsked.push_back(run.seconds());
        files = f;
        packs = p;
    }
    // Waits of 5, 10, 20 ... s: a number of asks that grows with the logarithm of the time, up to the cap.
    const std::vector<uint32_t> expected{5, 10, 20, 40, 80, 160, 320};
    EXPECT_EQ(fileAsked, expected);
    EXPECT_EQ(packAsked, expected);
    EXPECT_EQ(run.failureLines(), 1u);

    ASSERT_NO_FATAL_FAILURE(listNewerCopy());
    EXPECT_FALSE(run.lookAgain());
    EXPECT_EQ(run.fileAsks(), files + 1) << "a newer copy is asked for at once";
    EXPECT_EQ(run.packAsks(), packs + 1) << "and its folder's pack";
    EXPECT_EQ(run.failureLines(), 2u) << "its failure is named";
    // The newer copy's run of failures begins again at 5 s.
    EXPECT_FALSE(run.lookAgain());
    EXPECT_EQ(run.fileAsks(), files + 2);
    EXPECT_FALSE(run.lookAgain());
    EXPECT_EQ(run.fileAsks(), files + 2) << "then 10 s";
    EXPECT_EQ(run.failureLines(), 2u);
}

TEST(FailingDownload, ComesWithinTheLongestWaitAfterTheServerHeals) {
    FailingRun run;
    // Nine failures: the waits reach the cap before the server answers.
    ASSERT_NO_FATAL_FAILURE(run.start({"--status", "500:/pack/swap", "--unavailable", "9:/f/swap/sign.png"}));
    uint32_t lastFailed = 0;
    bool here = false;
    while (!here && run.seconds() < 3000) {
        const size_t before = run.fileAsks();
        here = run.lookAgain();
        if (!here && run.fileAsks() > before) lastFailed = run.seconds();
    }
    ASSERT_TRUE(here);
    EXPECT_EQ(run.fileAsks(), 10u);
    EXPECT_GE(run.seconds() - lastFailed, retryCapMs / 1000) << "the last wait was the longest";
    EXPECT_LE(run.seconds() - lastFailed, (retryCapMs + kLookAgainEveryMs) / 1000) << "healed: here within the cap";
    EXPECT_EQ(run.failureLines(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(run.lookAgain());
    EXPECT_EQ(run.fileAsks(), 10u) << "not asked for once here";
}

}  // namespace
}  // namespace kovrane::phone
