#include "core/CrashReport.h"
#include "platform/Files.h"
#include "support/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kovrane {
namespace {

const std::string hangText = "kind=hang\nbuild=46\nthe game loop stopped for 8 s or more (the app in front)\n";

// Runs the watchdog as its thread would: a tick after every second of the driven clock.
struct Watchdog : ::testing::Test {
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    test::DrivenClock clock;
    CrashReport::Watchdog dog;

    void SetUp() override {
        CrashReport::preparePaths();
        CrashReport::lastBeat.store(0);
        CrashReport::inBackground.store(0);
        clock.advanceMs(500);
    }
    void TearDown() override {
        CrashReport::lastBeat.store(0);
        CrashReport::inBackground.store(0);
    }
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            clock::delay(CrashReport::watchdogTickMs);
            CrashReport::watchdogTick(dog, CrashReport::nowMs());
        }
    }
    static void appEvent(uint32_t type) {
        SDL_Event e{};
        e.type = type;
        EXPECT_EQ(CrashReport::onAppEvent(nullptr, &e), 1);
    }
    bool hangWritten() const { return platform::fileExists(dir.file("hang.txt")); }
};

TEST_F(Watchdog, NothingBeforeTheFirstHeartbeat) {
    seconds(30);
    EXPECT_FALSE(hangWritten());
}

TEST_F(Watchdog, ANineSecondFrameIsReportedOnceWithItsLength) {
    CrashReport::heartbeat();  // the frame starts at 500 ms
    clock.advanceMs(500);      // ticks at 2000, 3000 ...
    seconds(7);                // 8000: 7500 ms without a beat
    EXPECT_FALSE(hangWritten());
    seconds(1);  // 9000: 8500 ms
    EXPECT_EQ(dir.read("hang.txt"), hangText);
    clock.advanceMs(500);
    CrashReport::heartbeat();  // the frame ends at 9500 ms
    seconds(1);                // noticed at the tick of 10500
    EXPECT_EQ(dir.read("hang.txt"), hangText + "recovered after 10000 ms\n");
    seconds(3);
    EXPECT_EQ(dir.read("hang.txt"), hangText + "recovered after 10000 ms\n");
}

TEST_F(Watchdog, JustUnderEightSecondsIsNoStall) {
    for (int frame = 0; frame < 5; ++frame) {
        CrashReport::heartbeat();
        seconds(7);
    }
    EXPECT_FALSE(hangWritten());
}

TEST_F(Watchdog, OnlyTheFirstStallOfARunIsReported) {
    CrashReport::heartbeat();
    seconds(10);
    CrashReport::heartbeat();
    seconds(1);
    const std::string first = dir.read("hang.txt");
    ASSERT_NE(first.find("recovered after"), std::string::npos);
    platform::deleteFile(dir.file("hang.txt"));
    seconds(20);  // a second stall
    CrashReport::heartbeat();
    seconds(2);
    EXPECT_FALSE(hangWritten());
}

TEST_F(Watchdog, TimeInTheBackgroundNeverCounts) {
    CrashReport::heartbeat();
    appEvent(SDL_APP_WILLENTERBACKGROUND);
    appEvent(SDL_APP_DIDENTERBACKGROUND);
    seconds(60);  // a minute away, no frames
    appEvent(SDL_APP_WILLENTERFOREGROUND);
    appEvent(SDL_APP_DIDENTERFOREGROUND);
    seconds(7);
    EXPECT_FALSE(hangWritten());
    seconds(1);  // but a stall after the return is one
    EXPECT_EQ(dir.read("hang.txt"), hangText);
}

TEST_F(Watchdog, OtherEventsPassUntouched) {
    CrashReport::heartbeat();
    int64_t beat = CrashReport::lastBeat.load();
    clock.advanceMs(3000);
    appEvent(SDL_KEYDOWN);
    EXPECT_EQ(CrashReport::lastBeat.load(), beat);
    EXPECT_EQ(CrashReport::inBackground.load(), 0);
}

// The real thread, in a child process: it ticks on the driven clock until it writes hang.txt.
TEST(WatchdogThread, WritesHangFileFromItsOwnThread) {
    test::TempDir dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!platform::changeDirectory(dir.path)) ::_exit(10);
        static clock::Driven driven;
        clock::drive(&driven);
        driven.advanceMs(1000);
        CrashReport::heartbeat();
        CrashReport::install();  // from here on only the watchdog moves the clock
        for (int i = 0; i < 1000; ++i) {
            if (platform::readWholeFile(dir.file("hang.txt")) == hangText) ::_exit(0);
            ::usleep(10000);
        }
        ::_exit(11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kovrane
