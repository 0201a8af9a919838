/*
 * Drives Game::update with a scripted link on a driven clock and checks what passing time does:
 * keep-alives, the limits that close a silent link, where a lost link leads, and how queued
 * messages, playback, notices and floating texts advance. Two measures of time matter:
 * clock.ticks() serves the millisecond limits, while the argument of update() is the frame's
 * length in seconds, so run() moves both. Packets the game sends land in link.sent, and messages
 * for it wait in link.inbox.
 */
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// A game driven frame by frame on the driven clock, with a scripted link.
struct UpdateFixture : ::testing::Test {
    DrivenClock clock;
    std::unique_ptr<Game> g = std::make_unique<Game>();
    ScriptedLink link;
    void SetUp() override {
        // Tests set times up to 30 s in the past, which must not wrap below 0, and a
        // replyWaitStart of 0 means that no wait is running.
        clock.advanceMs(100000);  // ticks far from 0
        link.install(*g);
    }
    // Frames of 100 ms for the given time.
    void run(double ms) {
        for (double t = 0; t < ms; t += 100) {
            clock.advanceMs(100);
            g->update(0.1f);
        }
    }
    // Pairs link.sent with link.sentAt by index, so a test that clears one must clear the other.
    std::vector<uint32_t> keepAliveTimes() const {
        std::vector<uint32_t> times;
        for (size_t i = 0; i < link.sent.size(); ++i)
            if (link.sent[i] == makeEmptyPacket(msg::KeepAliveRequest)) times.push_back(link.sentAt[i]);
        return times;
    }
};

TEST_F(UpdateFixture, KeepAliveEveryFiveSecondsInTheWorldAndTwentyOnCharacterScreens) {
    struct Case {
        int32_t screen;
        uint32_t interval;
    } cases[] = {{3, 5000}, {1, 20000}, {2, 20000}, {4, 20000}};
    for (const Case& c : cases) {
        link.sent.clear();
        link.sentAt.clear();
        g->screen = c.screen;
        g->net.connectedServer = 0;  // the server select screen keeps only a server it stands on alive
        g->world.worldGate.alpha = 0;
        // Counts the first interval from now, not from whatever the previous case left.
        g->net.lastKeepAliveTicks = clock.ticks();
        run(61000);
        std::vector<uint32_t> times = keepAliveTimes();
        ASSERT_GE(times.size(), 2u) << c.screen;
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GT(times[i] - times[i - 1], c.interval) << c.screen;
            EXPECT_LE(times[i] - times[i - 1], c.interval + 100) << c.screen;
        }
        // A keep-alive goes out only once more than the interval has passed, so with 100 ms frames
        // the real spacing is 5100 or 20100 ms: 61000 / 5100 = 11 and 61000 / 20100 = 3.
        EXPECT_EQ(times.size(), 61000 / (c.interval + 100)) << c.screen;
    }
}

TEST_F(UpdateFixture, NoKeepAliveOnTheLoginScreen) {
    g->screen = 0;
    run(30000);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(UpdateFixture, TwelveSecondsOfSilenceInTheWorldCloseTheLink) {
    g->screen = 3;
    link.inbox.push_back({200});  // any message: it only sets the time of the last one
    run(100);
    uint32_t last = g->net.lastPacketTicks;
    ASSERT_EQ(last, clock.ticks());
    // The last pass updates at exactly 12000 ms of silence with the link still up; the single
    // millisecond after the loop is what closes it.
    while (clock.ticks() - last < 12000) {
        clock.advanceMs(100);
        g->update(0.1f);
        ASSERT_TRUE(link.connected) << "closed after " << clock.ticks() - last << " ms";
    }
    clock.advanceMs(1);
    g->update(0.001f);
    EXPECT_FALSE(link.connected);
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(g->screen, 0) << "no reconnect yet: back to the login screen in the same update";
    EXPECT_EQ(g->statusText, "서버와 연결이 끊겼어요");
}

// No message has set lastPacketTicks, so 30 s, well over the limit of 12, pass without a close.
TEST_F(UpdateFixture, SilenceCheckWaitsForTheFirstMessage) {
    g->screen = 3;
    run(30000);
    EXPECT_TRUE(link.connected);
}

TEST_F(UpdateFixture, ReplyWaitClosesAfterFiveSecondsWithoutAnyByte) {
    g->screen = 3;
    g->net.replyWaitStart = clock.ticks();
    // One millisecond before the wait began, so this byte does not count as the reply. The link
    // holds at exactly 5000 ms and closes at 5001.
    link.lastReceive = clock.ticks() - 1;
    run(5000);
    EXPECT_TRUE(link.connected);
    clock.advanceMs(1);
    g->update(0.001f);
    EXPECT_FALSE(link.connected);
    EXPECT_EQ(g->net.replyWaitStart, 0u);
}

TEST_F(UpdateFixture, AnyByteEndsTheReplyWait) {
    g->screen = 3;
    g->net.replyWaitStart = clock.ticks();
    run(1000);
    // Later than the start of the wait, so the next update clears replyWaitStart, and the 10 s
    // after it run past the limit of 5 without a close.
    link.lastReceive = clock.ticks();
    run(100);
    EXPECT_EQ(g->net.replyWaitStart, 0u);
    run(10000);
    EXPECT_TRUE(link.connected);
}

TEST_F(UpdateFixture, QuickSecondLossAsksForANewLogin) {
    g->screen = 3;
    g->language = 1;
    // A re-entry 30 s ago still counts as recent, so this loss gets the text about another device
    // or an unstable connection.
    g->net.lastReentryTicks = clock.ticks() - 30000;
    link.connected = false;
    g->update(0.016f);
    EXPECT_EQ(g->screen, 0);
    EXPECT_EQ(g->statusText, "可能在其他设备登录，或连接不稳定，请重新登录");
    g->screen = 3;
    // The link is still down. With this flag set, the same loss gets the plain disconnect text
    // instead.
    g->net.quickRelinkAllowed = 1;
    g->update(0.016f);
    EXPECT_EQ(g->statusText, "与服务器断开连接");
}

TEST_F(UpdateFixture, LostLinkOnCharacterScreensGoesToLogin) {
    g->screen = 2;
    link.connected = false;
    g->update(0.016f);
    EXPECT_EQ(g->screen, 0);
    EXPECT_EQ(g->statusText, "서버와 연결이 끊겼어요. 다시 로그인해 주세요");
}

TEST_F(UpdateFixture, AutoHuntInterruptedByALossIsRemembered) {
    g->screen = 3;
    g->ownName = "Rin";
    g->control.autoHunt.running = 1;
    link.connected = false;
    g->update(0.016f);
    EXPECT_EQ(g->net.autoHuntResumeMark.name, "Rin");
    EXPECT_EQ(g->net.autoHuntResumeMark.ticks, clock.ticks());
}

TEST_F(UpdateFixture, EveryQueuedMessageIsAppliedInOrderInOneFrame) {
    g->screen = 3;
    g->world.worldGate.alpha = 0;
    auto snapshot = [](uint32_t hp) {
        MessageWriter w(msg::EntitySnapshotNotice);
        w.u16(1).record(entityAt(5, KindMonster, 3, 3, ActStand, hp));
        return w.bytes;
    };
    link.inbox.push_back(snapshot(90));
    std::vector<uint8_t> cut = snapshot(10);
    cut.resize(cut.size() - 3);  // dropped, the link stays
    link.inbox.push_back(cut);
    link.inbox.push_back(snapshot(70));
    link.inbox.push_back(MessageWriter(msg::EventNotice).u16(220).u32(1).bytes);
    g->update(0.016f);
    EXPECT_TRUE(link.inbox.empty());
    // The value of the last snapshot: 90 here would mean that the queue was applied in another
    // order or stopped at the cut message.
    EXPECT_EQ(g->entities.at(5).hp, 70u);
    EXPECT_EQ(g->monsterHpTag, 2);
    // Set by event 220 at the end of the queue, behind the cut message.
    EXPECT_EQ(g->net.quickRelinkAllowed, 1);
    EXPECT_TRUE(link.connected);
    EXPECT_EQ(g->net.lastPacketTicks, clock.ticks());
}

TEST_F(UpdateFixture, InTheBackgroundOnlyTheClockMoves) {
    g->screen = 3;
    g->net.inBackground = true;
    g->net.backgroundLinkKept = true;
    g->noticeText = "hi";
    g->noticeSeconds = 1;
    link.inbox.push_back(MessageWriter(msg::EntitySnapshotNotice).u16(0).bytes);
    // Starts the silence count, so the 20 s that follow exceed the limit of 12 and would close the
    // link in the foreground.
    g->net.lastPacketTicks = clock.ticks();
    run(20000);
    EXPECT_NEAR(g->now, 20.0f, 1e-3);
    EXPECT_EQ(link.inbox.size(), 1u);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(link.connected) << "no silence check in the background";
    // The notice had 1 s left and 20 s went by, so its countdown stands still too.
    EXPECT_EQ(g->noticeText, "hi");
    g->handleEvent(simpleEvent(SDL_APP_DIDENTERFOREGROUND));
    g->update(0.016f);
    EXPECT_TRUE(link.inbox.empty());
    std::vector<uint8_t> ops = link.opcodes();
    // The report on the time in the background has to go out ahead of the first keep-alive.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], msg::BackgroundReport);
    EXPECT_EQ(ops[1], msg::KeepAliveRequest);
}

TEST_F(UpdateFixture, PlaybackClockFollowsTheStreamOrJumps) {
    g->screen = 3;
    g->net.lastKeepAliveTicks = clock.ticks();
    g->streamClockMs = 10000;
    g->playbackClockMs = 0;
    g->update(0.016f);
    // Playback aims 150 ms behind the stream: 10000 - 150 = 9850.
    EXPECT_FLOAT_EQ(g->playbackClockMs, 9850) << "more than 600 ms off: jump";
    g->streamClockMs = 10300;  // 300 ahead of the target: 1.2 x real time at most
    g->update(0.1f);
    EXPECT_NEAR(g->playbackClockMs, 9850 + 100 * 1.2f, 1e-2);
    // The target is now 8850 and the clock stands at 9300. Being 450 off is still under the 600
    // that cause a jump, so playback only slows down.
    g->streamClockMs = 9000;  // behind: 0.8 x
    g->playbackClockMs = 9300;
    g->update(0.1f);
    EXPECT_NEAR(g->playbackClockMs, 9300 + 100 * 0.8f, 1e-2);
    g->streamClockMs = 9500;
    g->playbackClockMs = 9300;  // 50 behind target: 1.05 x
    g->update(0.1f);
    EXPECT_NEAR(g->playbackClockMs, 9300 + 100 * 1.05f, 1e-2);
}

TEST_F(UpdateFixture, EntitiesArePlayedBackAndTheOwnOneIsTheControlSteps) {
    g->screen = 3;
    g->ownId = 1;
    for (int32_t id : {1, 2}) {
        Entity& e = g->entities[id];
        e.id = static_cast<uint32_t>(id);
        e.kind = id == 1 ? KindPlayer : KindMonster;
        e.hp = e.maxHp = 10;
        e.path = {{0, 0, 0, 0, ActStand}, {100, 2, 0, 0, ActWalk}};
    }
    // 200 - 150 = 50 puts the playback clock right on its target, so with a frame of length 0
    // nothing drifts and the positions are exact.
    g->streamClockMs = 150 + 50;
    g->playbackClockMs = 50;
    g->update(0.0f);
    EXPECT_NEAR(g->entities[2].drawnX, 1.0f, 1e-4) << "halfway along its path";
    ASSERT_TRUE(g->control.motion.initialised);
    // Playback at 50 ms would put the own entity at 1, like the other one; 2 is the end of its
    // path.
    EXPECT_NEAR(g->ownX, 2.0f, 1e-4) << "the control step starts from the server's last position";

    g->control.motion.x = 1;  // world (1, 0) in cells
    g->control.motion.y = -1;
    g->playbackClockMs = 100;
    g->streamClockMs = 250;
    g->update(0.0f);
    // The path still ends at 2, so a value of 1 can only come from control.motion.
    EXPECT_NEAR(g->ownX, 1.0f, 1e-4) << "the control step owns the own entity";
    EXPECT_NEAR(g->entities[2].drawnX, 2.0f, 1e-4);
}

TEST_F(UpdateFixture, NoticeCountsDownWithTheFrames) {
    g->noticeText = "saved";
    g->noticeSeconds = 2.5f;
    // 0.125 is exact in binary, so 19 steps make 2.375 s and the twentieth reaches 2.5 with no
    // rounding error.
    for (int i = 0; i < 19; ++i) g->update(0.125f);
    EXPECT_EQ(g->noticeText, "saved");
    g->update(0.125f);  // the steps reach 2.5 s
    EXPECT_EQ(g->noticeText, "");
    g->noticeText = "walk here";
    // noticeSeconds is already used up, yet this kind of notice stays until the map window opens.
    g->noticeWorldOnly = true;
    g->update(0.1f);
    EXPECT_EQ(g->noticeText, "walk here");
    g->travel.mapWindow.open = true;
    g->update(0.1f);
    EXPECT_EQ(g->noticeText, "");
    EXPECT_FALSE(g->noticeWorldOnly);
}

TEST_F(UpdateFixture, FloatingTextsAgeAndLeaveInOrder) {
    g->combat.floatingTexts.resize(3);
    const char* texts[] = {"a", "b", "c"};
    const float ages[] = {0, 0, 0.85f}, lives[] = {0.45f, 2.0f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        FloatingText& t = g->combat.floatingTexts[i];
        t.entityId = static_cast<int32_t>(i) + 1;
        t.text = texts[i];
        t.age = ages[i];
        t.life = lives[i];
    }
    // Ages become 0.1, 0.1 and 0.95, all below their lives. The next step makes them 0.5, 0.5 and
    // 1.35, so the first and last leave in one frame and the middle one must survive the removal
    // around it.
    g->update(0.1f);
    ASSERT_EQ(g->combat.floatingTexts.size(), 3u);
    g->update(0.4f);
    ASSERT_EQ(g->combat.floatingTexts.size(), 1u);
    EXPECT_EQ(g->combat.floatingTexts[0].text, "b");
}

}  // namespace
}  // namespace kovrane::test
