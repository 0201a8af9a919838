// The update check: the list's requests and waits on the driven clock, and the
// questions to the player with their answers.
#include "content/CdnFixture.h"
#include "content/Module.h"
#include "content/Update.h"
#include "content/UpdateList.h"
#include "core/Sha256.h"
#include "core/BuildConfig.h"
#include "platform/Files.h"

#include "Signer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace kovrane::phone {
namespace {

namespace fs = std::filesystem;

// The windows are a base of 2000 ms, doubled from the second try on, plus and minus a quarter: for
// 3 the base is 8000, giving 6000 to 10000. From 5 on the base stands at 30000 and the upper end
// is cut there too, so the window is 22500 to 30000. Try 0 is treated like try 1.
TEST(UpdateRetry, WaitsGrowAndStayWithinAQuarterOfTheirBase) {
    const struct {
        int n;
        uint32_t low, high;
    } cases[] = {
        {0, 1500, 2500},  {1, 1500, 2500},   {2, 3000, 5000},   {3, 6000, 10000},
        {4, 12000, 20000}, {5, 22500, 30000}, {9, 22500, 30000},
    };
    // A fixed seed makes the draws repeat from run to run, so the check on both ends of the window
    // cannot fail now and then by chance.
    std::mt19937 random(1234);
    for (const auto& c : cases) {
        uint32_t lowest = UINT32_MAX, highest = 0;
        for (int i = 0; i < 4000; ++i) {
            uint32_t ms = retryDelayMs(c.n, random);
            lowest = std::min(lowest, ms);
            highest = std::max(highest, ms);
        }
        EXPECT_GE(lowest, c.low) << c.n;
        EXPECT_LE(highest, c.high) << c.n;
        // Both ends are reached: the draw is spread over the whole window, not a fixed wait.
        EXPECT_LT(lowest, c.low + (c.high - c.low) / 50) << c.n;
        // A fiftieth of the window is 20 ms for the first case, so some draw must exceed 2480.
        // With 4000 draws an even spread reaches both margins with near certainty.
        EXPECT_GT(highest, c.high - (c.high - c.low) / 50) << c.n;
    }
}

// The content server on the fetch seam: a script of statuses for the list, then the list.
struct CheckListServer {
    // One status is used up per request for the list. Once the script is empty the server answers
    // 200 with the list, so a script as long as the expected number of requests also exposes one
    // request too many.
    std::vector<int> script;  // -1: no answer
    std::string list;
    std::map<std::string, std::string> files;  // further paths, answered 200
    std::vector<std::string> paths;
    std::vector<uint32_t> at;  // the clock at each request

    UpdateFetch fetch() {
        // The function holds a pointer to this server, so the server must outlive it and stay
        // where it is. The size limit the caller passes is ignored here.
        return [this](const std::string& path, std::string& body, uint64_t, const std::string& extra) -> int32_t {
            // Path and time are noted before an answer is chosen, so refused and unanswered
            // requests count as well.
            paths.push_back(path);
            at.push_back(clock::ticks());
            body.clear();
            if (path == "/update/manifest.txt") {
                if (!script.empty()) {
                    int status = script.front();
                    script.erase(script.begin());
                    return status;
                }
                body = list;
                return 200;
            }
            auto it = files.find(path);
            if (it == files.end()) return 404;
            long long a = 0, b = 0;
            // Both ends of the range must be given; otherwise the whole file goes out with 200
            // below. The ends are inclusive, hence the + 1: bytes=0-9 gives 10 bytes. An end past
            // the file is cut by substr.
            if (std::sscanf(extra.c_str(), "Range: bytes=%lld-%lld", &a, &b) == 2) {
                body = it->second.substr(static_cast<size_t>(a), static_cast<size_t>(b - a + 1));
                return 206;
            }
            body = it->second;
            return 200;
        };
    }
};

struct UpdateCheckTest : ::testing::Test {
    test::TempDir store;
    // The working folder is the store itself, which is where log() looks for client.log. Being
    // declared after store, it is left again before the folder is deleted.
    test::ScopedCwd cwd{store.path};
    test::DrivenClock clock;
    void SetUp() override {
        // The updater's state is shared by the whole process, so each case begins by resetting it.
        // The folder is set afterwards, where the reset cannot undo it.
        resetUpdater();
        updater().folder = store.file("update");
    }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    size_t logged(const std::string& part) const { return test::linesWith(log(), part); }
};

TEST_F(UpdateCheckTest, FourSilencesReachNobody) {
    CheckListServer server;
    // Five silences for four allowed tries: a fifth request would meet another silence, so the
    // stop at four comes from the limit and not from the script running out.
    server.script.assign(5, -1);
    uint32_t before = clock.ticks();
    UpdateCheck check = fetchUpdateList(server.fetch());
    EXPECT_FALSE(check.reached);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.error, "the server is not reached");
    EXPECT_EQ(check.list.serial, 0);
    ASSERT_EQ(server.paths.size(), 4u);
    // Waits of about 2, 4 and 8 s between the four requests.
    const uint32_t low[] = {1500, 3000, 6000}, high[] = {2500, 5000, 10000};
    for (int i = 0; i < 3; ++i) {
        uint32_t gap = server.at[i + 1] - server.at[i];
        EXPECT_GE(gap, low[i]) << i;
        EXPECT_LE(gap, high[i]) << i;
    }
    // The first request goes out at once; the waits lie between tries, not before the first one.
    EXPECT_EQ(server.at[0], before);
    for (int t = 2; t <= 4; ++t)
        EXPECT_EQ(logged("[update] the update list did not come (-1): try " + std::to_string(t) + " of 4"), 1u);
    EXPECT_EQ(logged("try 5 of 4"), 0u);
}

TEST_F(UpdateCheckTest, QuittingTheFirstScreenEndsTheWaits) {
    CheckListServer server;
    server.script.assign(4, -1);
    auto fetch = server.fetch();
    UpdateCheck check = fetchUpdateList([&](const std::string& p, std::string& b, uint64_t m, const std::string& e) {
        // The cancel arrives while the first request is still under way. Its answer of -1 would
        // normally lead to a wait of at least 1500 ms, so a clock that moved less than 100 shows
        // the wait was cut short.
        requestCancel();
        return fetch(p, b, m, e);
    });
    EXPECT_EQ(check.error, "the server is not reached");
    EXPECT_EQ(server.paths.size(), 1u);
    EXPECT_LT(clock.ticks() - server.at[0], 100u);
}

TEST_F(UpdateCheckTest, AnAnswerThatIsNoListEndsTheCheck) {
    // Which answers are worth another try: 429 and 0 are asked four times, 404 and 500 end the
    // check at once. A status of 0 still counts as reached, unlike -1. The last status seen goes
    // into the error text.
    const struct {
        std::vector<int> script;
        const char* error;
        bool reached;
        size_t requests;
    } cases[] = {
        {{404}, "no list on the server (404)", true, 1},
        {{429, 429, 429, 429}, "no list on the server (429)", true, 4},
        {{0, 0, 0, 0}, "no list on the server (0)", true, 4},
        {{500}, "no list on the server (500)", true, 1},
    };
    for (const auto& c : cases) {
        CheckListServer server;
        server.script = c.script;
        UpdateCheck check = fetchUpdateList(server.fetch());
        EXPECT_EQ(check.reached, c.reached);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(server.paths.size(), c.requests);
    }
    // Not a signed list at all.
    CheckListServer junk;
    junk.list = "hello";
    UpdateCheck check = fetchUpdateList(junk.fetch());
    EXPECT_TRUE(check.reached);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.error, "not a signed list");
    EXPECT_EQ(logged("[update] the server's list is NOT used: not a signed list"), 1u);
}

TEST_F(UpdateCheckTest, WithoutTheUpdaterFolderNothingIsAsked) {
    // An empty folder is refused before the first request, with the same words the parser uses for
    // an unusable key.
    updater().folder.clear();
    CheckListServer server;
    UpdateCheck check = fetchUpdateList(server.fetch());
    EXPECT_EQ(check.error, "no publishing key in this app");
    EXPECT_TRUE(server.paths.empty());
}

// A list of the test world's publisher naming this program's next build.
std::string checkList(int64_t serial, int32_t pcBuild, int32_t min, const std::string& program,
                      const std::string& name = "") {
    // The list is signed with the fixed test seed and the build's own context, so the program's
    // check accepts it. The offered build is required when this app's build lies below min: this
    // app is 46, so a min of 46 leaves a choice and 47 does not.
    uint8_t seed[32];
    updatesign::testSeed(seed);
    updatesign::ListContents offer;
    offer.serial = serial;
    offer.pcBuild = pcBuild;
    offer.pcMin = min;
    // Must match the paths UpdateFlow's server holds, such as /update/torvanex-47.exe for build
    // 47.
    offer.pcFile = "torvanex-" + std::to_string(pcBuild) + ".exe";
    offer.pcBytes = program;
    offer.pcName = name;
    return updatesign::signList(seed, build::updateContext, updatesign::listBody(offer));
}

TEST_F(UpdateCheckTest, ThreeBusyAnswersThenTheList) {
    CheckListServer server;
    // Three busy answers use up three of the four tries, so the list arrives with the last one
    // allowed.
    server.script = {503, 503, 503};
    server.list = checkList(7, 47, 0, "program bytes");
    UpdateCheck check = fetchUpdateList(server.fetch());
    EXPECT_TRUE(check.reached);
    ASSERT_TRUE(check.ok) << check.error;
    EXPECT_EQ(check.list.serial, 7);
    EXPECT_EQ(check.list.pc.build, 47);
    EXPECT_EQ(server.paths.size(), 4u);
    for (int t = 2; t <= 4; ++t)
        EXPECT_EQ(logged("[update] the update list did not come (503): try " + std::to_string(t) + " of 4"), 1u);
    EXPECT_EQ(updater().serialInUse, 7);
}

TEST_F(UpdateCheckTest, NoNewerBuildRemovesTheProgramDownloads) {
    fs::create_directories(store.file("update/apk"));
    store.write("update/apk/torvanex-45.exe.part", "half");
    CheckListServer server;
    // Build 46 is the one already running, so nothing in update/apk can be of use any more and the
    // whole folder goes, unfinished downloads included.
    server.list = checkList(2, 46, 0, "same build");
    UpdateCheck check = fetchUpdateList(server.fetch());
    ASSERT_TRUE(check.ok) << check.error;
    EXPECT_FALSE(fs::exists(store.file("update/apk")));
    // A newer build keeps them: a download of it goes on from there.
    fs::create_directories(store.file("update/apk"));
    server.list = checkList(3, 47, 0, "next build");
    ASSERT_TRUE(fetchUpdateList(server.fetch()).ok);
    EXPECT_TRUE(fs::exists(store.file("update/apk")));
}

// The update step on its own thread, the test in the first screen's place.
struct UpdateFlow : ::testing::Test {
    test::TempDir store;
    test::ScopedCwd cwd{store.path};
    // The worker calls into this server without a lock. The test may read or change it while the
    // worker waits at a question or for the installation, or after it has been joined.
    CheckListServer server;
    Progress progress;
    std::thread worker;
    std::atomic<bool> ended{false};
    const std::string program = "the bytes of build forty-seven";

    void SetUp() override {
        resetUpdater();
        updater().folder = store.file("update");
        server.files["/update/torvanex-47.exe"] = program;
        server.files["/update/torvanex-48.exe"] = program;
    }
    void TearDown() override {
        // A failed assertion can leave the worker waiting for an answer. It is cancelled and
        // joined here because destroying a joinable std::thread ends the whole test program.
        if (worker.joinable()) {
            requestCancel();
            worker.join();
        }
    }
    void start() {
        // The previous worker must have been joined, since assigning over a joinable thread
        // terminates the process. The caller also sets ended back to false first; a leftover true
        // would make next() return 0 at once.
        worker = std::thread([this] {
            updateWork(progress, server.fetch());
            ended = true;
        });
    }
    // What the worker asks next: a question, state 7, or its end (0).
    int next() {
        // Question and answer share one atomic, and values 3 to 6 are the questions. An answer has
        // to lie outside that range, or the next call would take the test's own answer for a new
        // question. When the time runs out, the current value is returned and the caller's
        // comparison fails.
        test::waitUntil([&] {
            int q = progress.question.load();
            return ended.load() || (q >= 3 && q <= 6) || progress.state.load() == stateInstalling;
        },
                        10000);
        // The end is looked at first, because state and question may keep old values after the
        // worker has finished.
        if (ended) return 0;
        return progress.state.load() == stateInstalling ? stateInstalling : progress.question.load();
    }
    void finish() {
        // If the wait fails, the assertion returns before the join, so the test does not hang
        // here; TearDown() then cancels the worker.
        ASSERT_TRUE(test::waitUntil([&] { return ended.load(); }, 10000));
        worker.join();
    }
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    size_t logged(const std::string& part) const { return test::linesWith(log(), part); }
    size_t programRequests() const {
        // Counts requests, not successes: a 404 for the program file is included.
        return std::count_if(server.paths.begin(), server.paths.end(),
                             [](const std::string& p) { return p.rfind("/update/torvanex-", 0) == 0; });
    }
};

TEST_F(UpdateFlow, NotNowGoesOnAndRefusingARequiredBuildEndsTheProgram) {
    const struct {
        int32_t build, min;
        int question;
        const char* said;
        bool quit;
    } cases[] = {
        {47, 46, questionUpdateOffered, "[content] update: later (asked again at the next start)", false},
        {48, 47, questionUpdateRequired, "[content] update: refused - this build must update: the app ends", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        resetUpdater();
        updater().folder = store.file("update");
        // The log starts empty for each round, so the counts of 1 belong to one case. The last
        // check after the loop therefore reads the second round's log.
        fs::remove(store.file("client.log"));
        // Both rounds share one Progress, and the first leaves its answer in it, so the fields are
        // put back by hand.
        progress.quit = 0;
        progress.state = stateChecking;
        progress.question = 0;
        ended = false;
        server.list = checkList(c.build, c.build, c.min, program);
        start();
        ASSERT_EQ(next(), c.question);
        // The size is shown while the question stands and goes back to 0 after the refusal. No
        // program request is made up to then: the download waits for a yes.
        EXPECT_EQ(progress.bytesTotal.load(), static_cast<int64_t>(program.size()));
        EXPECT_EQ(std::string(progress.text),
                  "0.1.46  >  0.1." + std::to_string(c.build) + "    0.0 MB");  // no name: "0.1." and the build
        progress.question = answerNotNow;
        ASSERT_NO_FATAL_FAILURE(finish());
        EXPECT_EQ(logged(c.said), 1u);
        EXPECT_EQ(progress.quit.load() != 0, c.quit);
        EXPECT_EQ(progress.state.load(), c.quit ? stateStopped : stateChecking);
        EXPECT_EQ(progress.bytesTotal.load(), 0);
        EXPECT_EQ(programRequests(), 0u);
    }
    EXPECT_EQ(logged("[content] update: app build 48 is on the server (this app: 46, must update); the in-app updater: yes"),
              1u);
}

TEST_F(UpdateFlow, OnlyAnExactYesTakesTheOfferWithoutAsking) {
    server.list = checkList(4, 47, 0, program, "Spring-47");
    // Capitals and a trailing blank do not count as yes, so the player is still asked.
    for (const char* value : {"Yes", "YES", "yes "}) {
        SCOPED_TRACE(value);
        // The variable stays set until the end of the round, which is after finish() has joined
        // the worker that reads it.
        test::ScopedEnv answer("TORVANEX_UPDATE", value);
        ended = false;
        progress.question = 0;
        start();
        EXPECT_EQ(next(), questionUpdateOffered);
        EXPECT_EQ(std::string(progress.text), "0.1.46  >  Spring-47    0.0 MB");
        progress.question = answerNotNow;
        ASSERT_NO_FATAL_FAILURE(finish());
    }
    test::ScopedEnv answer("TORVANEX_UPDATE", "yes");
    ended = false;
    progress.question = 0;
    start();
    ASSERT_EQ(next(), stateInstalling);
    EXPECT_EQ(progress.question.load(), 0);
    EXPECT_EQ(logged("[content] update: TORVANEX_UPDATE=yes - taken without asking"), 1u);
    EXPECT_EQ(platform::readWholeFile(progress.appFile), program);
    EXPECT_EQ(progress.appFile, store.file("update/apk/torvanex-47.exe"));
    EXPECT_EQ(progress.appSize, static_cast<int64_t>(program.size()));
    EXPECT_EQ(progress.bytesDone.load(), static_cast<int64_t>(program.size()));
    // The main thread started the new program.
    progress.installAnswer = 2;
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(progress.quit.load(), 1);
    EXPECT_EQ(progress.state.load(), stateStopped);
}

TEST_F(UpdateFlow, AFailedTryIsOfferedAgainEvenWhenTakenWithoutAsking) {
    // The yes covers the first try alone. After a failure the question comes up regardless, which
    // keeps a failing update from repeating endlessly without the player.
    test::ScopedEnv answer("TORVANEX_UPDATE", "yes");
    server.list = checkList(4, 48, 47, program);
    server.files.erase("/update/torvanex-48.exe");  // the server does not have the file
    start();
    ASSERT_EQ(next(), questionRequiredFailed);
    EXPECT_EQ(progress.failCode.load(), 101);
    EXPECT_EQ(progress.state.load(), stateChecking);
    EXPECT_EQ(logged("[content] update: not installed (code 101: the server does not have that file (404))"), 1u);
    // Try again: now the file is there, and the replacement fails on the main thread.
    server.files["/update/torvanex-48.exe"] = program;
    progress.question = answerGoOn;
    ASSERT_EQ(next(), stateInstalling);
    // The code is stored before the answer, because the answer is what the worker waits for and it
    // then reads the code.
    progress.failCode = 105;
    progress.installAnswer = 1;
    // The state stays at installing until the worker has taken the answer. Without this wait
    // next() would see the old state and return stateInstalling again.
    ASSERT_TRUE(test::waitUntil([&] { return progress.state.load() != stateInstalling; }, 10000));
    ASSERT_EQ(next(), questionRequiredFailed);
    EXPECT_EQ(logged("[content] update: not installed (code 105)"), 1u);
    // One request was answered 404 and one brought the file. The count must still be 2 after the
    // next yes, since the finished download is used again.
    EXPECT_EQ(programRequests(), 2u);
    // Once more: the file brought before is used as it is.
    progress.question = answerGoOn;
    ASSERT_EQ(next(), stateInstalling);
    EXPECT_EQ(programRequests(), 2u);
    progress.installAnswer = 2;
    ASSERT_NO_FATAL_FAILURE(finish());
    EXPECT_EQ(progress.quit.load(), 1);
}

TEST_F(UpdateFlow, QuittingTheFirstScreenWhileTheNewProgramWaitsEndsTheWorker) {
    test::ScopedEnv answer("TORVANEX_UPDATE", "yes");
    server.list = checkList(4, 47, 0, program);
    start();
    ASSERT_EQ(next(), stateInstalling);
    requestCancel();
    ASSERT_NO_FATAL_FAILURE(finish());
    // Cancelling ends the worker without asking the program to quit, unlike installAnswer 2, which
    // sets quit to 1.
    EXPECT_EQ(progress.quit.load(), 0);
}

}  // namespace
}  // namespace kovrane::phone
