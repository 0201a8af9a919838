/*
 * Drives a game through link loss, login retries, background and return, then checks the quit
 * dialog and the reconnect band. The first fixture swaps the real login for a hook that notes the
 * tick and sets whether the link is up, so the tests read the retry schedule from the attempts
 * list. Time moves only when a test advances the clock, and timers are seen to expire in the
 * update after that. The server's answers are played by hand: a test sets the screen or the link's
 * state to what an answer would have caused. The dialog tests have their own fixture with a fixed
 * 960x640 view.
 */
#include "content/Module.h"
#include "support/Harness.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// Link loss, the automatic reconnect, background and return, on the driven clock.
namespace kovrane::test {
namespace {

struct Reconnect : ::testing::Test {
    DrivenClock clock;
    // Members are destroyed in reverse order, so the link goes before the game and the clock
    // outlives both.
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    std::vector<uint32_t> attempts;  // ticks of each login attempt
    // The link state an attempt leaves behind. Even when true no login answer follows; a test that
    // wants progress sets the screen itself.
    bool connectSucceeds = false;

    void SetUp() override {
        // Moves the clock well past zero: later tests subtract up to 60000 from the unsigned
        // ticks, which must not wrap.
        clock.advanceMs(100000);
        link.install(*g);
        g->ownName = "Rin";
        // The remembered login. Without the password a loss ends on the login screen instead of
        // starting attempts.
        g->net.loginFields[0].text = "acct";
        g->net.loginFields[1].text = "pw";
        g->net.lastKeepAliveTicks = clock.ticks();
        g->net.reconnectLogin = [this] {
            attempts.push_back(clock.ticks());
            link.connected = connectSucceeds;
        };
    }
    // The clock moves before the update, so a timer that ends within this frame is handled by it.
    // The update takes seconds: 100 ms becomes 0.1.
    void frame(double ms = 100) {
        clock.advanceMs(ms);
        g->update(static_cast<float>(ms / 1000));
    }
    // Whole frames of 100 ms, rounded up: run(250) makes three frames and moves the clock 300 ms.
    void run(double ms) {
        for (double t = 0; t < ms; t += 100) frame();
    }
    // Waits between neighbouring attempts: ticks 1000, 3000 and 7000 give 2000 and 4000. Fewer
    // than two attempts give an empty list.
    std::vector<uint32_t> gaps() const {
        std::vector<uint32_t> out;
        for (size_t i = 1; i < attempts.size(); ++i) out.push_back(attempts[i] - attempts[i - 1]);
        return out;
    }
};

TEST_F(Reconnect, FirstAttemptInTheSameUpdateThenTwoToTenSeconds) {
    link.connected = false;
    frame();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0], clock.ticks()) << "the first attempt runs in the update that saw the loss";
    EXPECT_EQ(g->screen, 0);
    EXPECT_TRUE(g->net.connectPhase[0]);
    EXPECT_EQ(g->net.resumeCharacter, "Rin");
    EXPECT_EQ(g->statusText, "다시 들어가는 중… (1번째)");
    // The seven expected waits add up to 50 s, and up to 100 ms of frame rounding on each still
    // fits into the minute.
    run(60000);
    // Frames are 100 ms apart: each wait ends in the first frame at or after it.
    std::vector<uint32_t> want{2000, 4000, 6000, 8000, 10000, 10000, 10000};
    std::vector<uint32_t> got = gaps();
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_GE(got[i], want[i]) << i;
        EXPECT_LE(got[i], want[i] + 100) << i;
    }
}

TEST_F(Reconnect, AConnectThatSucceededWaitsEightSeconds) {
    connectSucceeds = true;  // the link comes up but the login answer never arrives
    link.connected = false;
    frame();
    // Attempts fall at about 0, 8, 16 and 24 s, which gives the three gaps needed below.
    run(30000);
    std::vector<uint32_t> got = gaps();
    ASSERT_GE(got.size(), 3u);
    for (uint32_t gap : got) {
        EXPECT_GE(gap, 8000u);
        EXPECT_LE(gap, 8100u);
    }
    // The first attempt finds the link already down and closes nothing, so there is one close
    // fewer than attempts, the same number as gaps.
    EXPECT_EQ(link.closes, static_cast<int>(got.size())) << "each attempt closes the link left up by the last";
}

TEST_F(Reconnect, AfterAnAttemptWhoseConnectSucceededTheWaitIsEightSecondsAndThirtyPastTheLogin) {
    connectSucceeds = true;
    link.connected = false;
    g->language = 1;
    frame();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(g->statusText, "正在重新进入…（第1次）");
    g->screen = 1;  // the character list came
    run(8000);
    EXPECT_EQ(attempts.size(), 1u) << "the login has 30 s to enter the character";
    EXPECT_TRUE(link.connected);
    // Together with the 8 s before, this ends exactly 30000 ms after the attempt. The limit has to
    // be exceeded, so the retry belongs to a later frame, hence 30001 as the lower bound.
    run(22000);
    EXPECT_EQ(attempts.size(), 1u);
    run(200);
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_GE(attempts[1] - attempts[0], 30001u);
    EXPECT_GE(link.closes, 1);
    EXPECT_EQ(g->screen, 0);
}

TEST_F(Reconnect, EntryEndsTheReconnect) {
    connectSucceeds = true;
    link.connected = false;
    frame();
    g->screen = 3;  // the remembered character entered
    g->net.lastPacketTicks = clock.ticks();
    // Longer than the 8 s wait after a successful connect, so a retry left pending would show up
    // as a second attempt.
    run(9000);
    EXPECT_FALSE(g->net.connectPhase[0]);
    EXPECT_EQ(g->net.resumeCharacter, "");
    EXPECT_EQ(g->net.reconnectAttempts, 0);
    EXPECT_EQ(attempts.size(), 1u);
}

TEST_F(Reconnect, GivesUpAfterFiveMinutesOfForegroundTime) {
    link.connected = false;
    frame();
    // 290 s is just inside the limit of 300 s, and the 22 s that follow lead past it.
    run(290000);
    EXPECT_TRUE(g->net.connectPhase[0]);
    run(22000);
    EXPECT_FALSE(g->net.connectPhase[0]);
    EXPECT_EQ(g->statusText, "5분 동안 다시 들어가지 못했어요. 인터넷을 확인하고 로그인해 주세요");
    size_t n = attempts.size();
    // Three times the longest wait of 10 s, enough to show that the attempts have really ended.
    run(30000);
    EXPECT_EQ(attempts.size(), n);
}

TEST_F(Reconnect, TenMinutesInTheBackgroundDoNotCount) {
    link.connected = false;
    frame();
    run(200000);
    size_t before = attempts.size();
    g->onBackground();
    EXPECT_TRUE(g->net.inBackground);
    // Ten minutes are longer than every retry wait and the whole limit, so the update below would
    // either try again or give up if background time counted.
    clock.advanceMs(600000);
    g->update(0.1f);
    EXPECT_EQ(attempts.size(), before) << "no attempt in the background";
    g->onResume();
    // 200 s before and 90 s after the background make 290 s; the last 20 s bring the total to 310
    // and end the reconnect.
    run(90000);
    EXPECT_TRUE(g->net.connectPhase[0]) << "only 290 s of foreground time so far";
    EXPECT_GT(attempts.size(), before);
    run(20000);
    EXPECT_FALSE(g->net.connectPhase[0]);
}

TEST_F(Reconnect, WithoutRememberedLoginTheLossEndsOnTheLoginScreen) {
    g->net.loginFields[1].text.clear();
    link.connected = false;
    frame();
    EXPECT_TRUE(attempts.empty());
    EXPECT_EQ(g->screen, 0);
    EXPECT_EQ(g->statusText, "서버와 연결이 끊겼어요");
    EXPECT_FALSE(g->net.connectPhase[0]);
}

// The boundary is 60 s since the last re-entry: at 59 s a drop is refused unless
// quickRelinkAllowed is set, at 60 s it is accepted without it.
TEST_F(Reconnect, ADropSoonAfterAReconnectEntryIsNotReconnected) {
    g->net.lastReentryTicks = clock.ticks() - 59000;
    EXPECT_FALSE(g->onLinkLost("x", true));
    g->net.quickRelinkAllowed = 1;
    EXPECT_TRUE(g->onLinkLost("x", true));
    g->net.quickRelinkAllowed = 0;
    // The accepted call before has started a reconnect; its phase is cleared so that the next call
    // is judged as a fresh loss.
    g->net.connectPhase[0] = false;
    g->net.lastReentryTicks = clock.ticks() - 60000;
    EXPECT_TRUE(g->onLinkLost("x", true));
}

TEST_F(Reconnect, AllowanceZeroClosesAtOnceAndReconnectsOnTheReturn) {
    g->handleEvent(simpleEvent(SDL_APP_WILLENTERBACKGROUND));
    EXPECT_FALSE(link.connected);
    EXPECT_EQ(link.closes, 1);
    EXPECT_EQ(g->screen, 0);
    EXPECT_EQ(g->statusText, "다시 들어가는 중…");
    // Phase 1 means a reconnect waiting for the return, phase 0 one that is running. The return
    // moves it from one to the other, and the attempt itself comes with the next update.
    EXPECT_TRUE(g->net.connectPhase[1]);
    EXPECT_FALSE(g->net.connectPhase[0]);
    clock.advanceMs(120000);
    g->update(0.1f);
    EXPECT_TRUE(attempts.empty());
    g->handleEvent(simpleEvent(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_FALSE(g->net.connectPhase[1]);
    EXPECT_TRUE(g->net.connectPhase[0]);
    frame();
    EXPECT_EQ(attempts.size(), 1u);
    EXPECT_EQ(g->net.resumeCharacter, "Rin");
}

TEST_F(Reconnect, AllowanceAboveZeroKeepsTheLinkAndReportsTheReturn) {
    g->net.backgroundAllowance = 60;
    g->net.lastPacketTicks = clock.ticks();
    g->onBackground();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], makePacket(msg::BackgroundReport, std::vector<uint8_t>{1}));
    EXPECT_TRUE(link.connected);
    EXPECT_TRUE(g->net.backgroundLinkKept);
    run(30000);
    EXPECT_EQ(link.sent.size(), 1u) << "no keep-alive in the background";
    EXPECT_TRUE(link.connected);

    g->onResume();
    // The return sends two messages in this order: the report that the background ended, then a
    // keep-alive whose answer shows whether the kept link still works.
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[1], makePacket(msg::BackgroundReport, std::vector<uint8_t>{0}));
    EXPECT_EQ(link.sent[2], makeEmptyPacket(msg::KeepAliveRequest));
    EXPECT_EQ(g->net.replyWaitStart, clock.ticks());
    // The link died meanwhile: nothing arrives, the reply wait closes it 5 s later.
    link.lastReceive = clock.ticks() - 1;
    // At exactly 5000 ms the wait has not yet run out; the next frame, at 5100 ms, closes the
    // link.
    run(5000);
    EXPECT_TRUE(link.connected);
    frame();
    EXPECT_FALSE(link.connected);
}

TEST_F(Reconnect, AKeptLinkThatIsGoneOnTheReturnReconnects) {
    g->net.backgroundAllowance = 1;
    g->onBackground();
    link.connected = false;
    // No frame runs here: onResume itself must notice the dead link and start the reconnect. The
    // status has no attempt number because none was made yet.
    g->onResume();
    EXPECT_TRUE(g->net.connectPhase[0]);
    EXPECT_EQ(g->screen, 0);
    EXPECT_EQ(g->statusText, "다시 들어가는 중…");
}

TEST_F(Reconnect, AutoHuntResumesAfterAKeptBackground) {
    g->net.backgroundAllowance = 1;
    g->onBackground();
    // The mark holds a character name and a tick. Set after onBackground, it is what the return
    // finds: the own name is used up and the hunt asked for again, another name is kept with a new
    // tick.
    g->net.autoHuntResumeMark = {"Rin", 5};
    clock.advanceMs(3000);
    g->onResume();
    EXPECT_EQ(g->net.autoHuntResumeMark.name, "") << "asked again at once";
    EXPECT_EQ(g->control.autoHunt.serverState, 1);
    g->resetAutoHunt("test");  // nothing on: going to the background leaves the other character's mark alone
    g->net.autoHuntResumeMark = {"Other", 5};
    g->onBackground();
    clock.advanceMs(3000);
    g->onResume();
    EXPECT_EQ(g->net.autoHuntResumeMark.name, "Other");
    EXPECT_EQ(g->net.autoHuntResumeMark.ticks, clock.ticks()) << "its time restarts on the return";
}

// Pictures found missing are looked for again every 5 s while content comes from the content server, and
// at once on the return to the front: what arrived meanwhile shows without waiting.
TEST_F(Reconnect, MissingPicturesAreLookedForAgainEveryFiveSecondsAndOnTheReturn) {
    phone::setRemoteContent(true);
    // The content setting is global, so a destructor restores it on every way out, including the
    // early return of a failed ASSERT.
    struct Off {
        ~Off() { phone::setRemoteContent(false); }
    } off;
    g->net.backgroundAllowance = 1;  // the link stays through the background
    const std::string name = "ui_new/gone.png";
    // Storing an empty picture is what marks the name as missing; the steps below repeat it after
    // each new search has cleared the mark.
    g->assets.put(name, Picture{}, 0);
    ASSERT_TRUE(g->assets.isKnownMissing(name));
    run(4800);
    EXPECT_TRUE(g->assets.isKnownMissing(name)) << "not before 5 s";
    run(400);
    EXPECT_FALSE(g->assets.isKnownMissing(name)) << "looked for again after 5 s";

    g->assets.put(name, Picture{}, 0);
    run(1000);
    g->onBackground();
    clock.advanceMs(60000);
    g->update(60);
    EXPECT_TRUE(g->assets.isKnownMissing(name)) << "nothing runs in the background";
    g->onResume();
    frame();
    EXPECT_FALSE(g->assets.isKnownMissing(name)) << "looked for again in the first frame back";
    // The search on the return restarted the interval, so 4800 ms later the next one is not due
    // yet.
    g->assets.put(name, Picture{}, 0);
    run(4800);
    EXPECT_TRUE(g->assets.isKnownMissing(name)) << "then every 5 s again";
}

// --- quit dialog ---

struct QuitDialog : ::testing::Test {
    MetricsGuard metrics;
    std::unique_ptr<Game> g = worldGame();
    void SetUp() override {
        ScreenMetrics::width = 960;
        ScreenMetrics::height = 640;
        g->net.quitPromptOpen = true;
    }
};

TEST_F(QuitDialog, EventsItUsesAndPassesOn) {
    // used is the handler's return value, false meaning that the event is passed on. Quitting
    // leaves the prompt open; only resuming closes it. The buttons cover x 270 to 469 and 490 to
    // 689, y 340 to 395, so the clicks test the last pixel inside and the first outside: 469
    // quits, 470 does nothing.
    struct Case {
        SDL_Event event;
        bool used, quits, stillOpen;
    } cases[] = {
        {keyDown(SDLK_RETURN), true, true, true},
        {keyDown(SDLK_KP_ENTER), true, true, true},
        {keyDown(SDLK_ESCAPE), true, false, false},
        {keyDown(SDLK_ESCAPE, true), true, false, true},
        {keyDown(SDLK_a), true, false, true},
        {textInput("a"), true, false, true},
        {textEditing("a"), true, false, true},
        {mouseButton(true, 480 - 210, 340), true, true, true},
        {mouseButton(true, 480 - 11, 395), true, true, true},
        {mouseButton(true, 480 - 10, 360), true, false, true},
        {mouseButton(true, 480 + 10, 360), true, false, false},
        {mouseButton(true, 480 + 209, 395), true, false, false},
        {mouseButton(true, 480 + 100, 396), true, false, true},
        {mouseButton(true, 480 - 100, 339), true, false, true},
        {mouseButton(false, 480 - 100, 360), true, false, true},
        {mouseButton(true, 480 - 100, 360, 0, SDL_BUTTON_RIGHT), false, false, true},
        {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), true, false, true},
        {finger(SDL_FINGERUP, 1, 0.5f, 0.5f), true, false, true},
        {finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f), true, false, true},
        {mouseMotion(10, 10), false, false, true},
        {simpleEvent(SDL_MOUSEWHEEL), false, false, true},
    };
    for (const Case& c : cases) {
        // Earlier cases quit or close the prompt, so both flags are set anew for each one.
        g->net.quitPromptOpen = true;
        g->quitRequested = false;
        // This call changes the state that the two checks after it read, so it has to come first.
        EXPECT_EQ(g->onQuitPromptEvent(c.event), c.used) << c.event.type;
        EXPECT_EQ(g->quitRequested, c.quits) << c.event.type << " " << c.event.button.x;
        EXPECT_EQ(g->net.quitPromptOpen, c.stillOpen) << c.event.type << " " << c.event.button.x;
    }
    // With the prompt closed even Return must be passed on and must not quit.
    g->net.quitPromptOpen = false;
    EXPECT_FALSE(g->onQuitPromptEvent(keyDown(SDLK_RETURN)));
    EXPECT_FALSE(g->quitRequested);
}

// Bits 16 to 23 of the pixel. The background is grey, so one channel is enough to measure the
// dimming.
uint8_t red(uint32_t argb) { return (argb >> 16) & 0xFF; }

TEST_F(QuitDialog, DrawsTheDimmedViewPanelAndButtons) {
    HeadlessSdl sdl(960, 640);
    g->renderer = sdl.renderer;
    SDL_SetRenderDrawColor(sdl.renderer, 200, 200, 200, 255);
    SDL_RenderClear(sdl.renderer);
    // Boxes from earlier drawing would otherwise be counted as the dialog's own.
    g->ui.tapBoxes.clear();
    g->drawQuitDialog();
    uint32_t dim = sdl.pixel(20, 20);
    // Black at alpha 150 leaves 105/255 of the grey: 200 becomes 82, with 2 allowed for the
    // renderer's rounding.
    EXPECT_NEAR(red(dim), 200 * (255 - 150) / 255, 2) << "black at alpha 150";
    EXPECT_NE(sdl.pixel(480, 300), dim) << "the panel";
    EXPECT_NE(sdl.pixel(480 - 200, 345), dim) << "the quit button";
    // The whole view is blocked, and the two buttons take taps.
    bool blocker = false, quit = false, resume = false;
    for (const TapBox& b : g->ui.tapBoxes) {
        if (b.blocker && b.rect.w == 960 && b.rect.h == 640) blocker = true;
        // The tap boxes must match the areas that the mouse handling accepts, so moving a button
        // means changing both.
        if (b.rect.x == 480 - 210 && b.rect.y == 340 && b.rect.w == 200 && b.rect.h == 56) quit = true;
        if (b.rect.x == 480 + 10 && b.rect.y == 340 && b.rect.w == 200 && b.rect.h == 56) resume = true;
    }
    EXPECT_TRUE(blocker);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(resume);
    // The renderer belongs to the local sdl, which is gone before the fixture's game; the pointer
    // must not outlive it.
    g->renderer = nullptr;
}

TEST_F(QuitDialog, ReconnectBandOnlyWhileAReconnectRunsOutsideTheWorld) {
    HeadlessSdl sdl(960, 640);
    g->renderer = sdl.renderer;
    g->net.quitPromptOpen = false;
    for (int32_t screen : {0, 3}) {
        for (bool running : {false, true}) {
            // Each of the four combinations starts from fresh grey, or a band drawn earlier would
            // still be there.
            SDL_SetRenderDrawColor(sdl.renderer, 200, 200, 200, 255);
            SDL_RenderClear(sdl.renderer);
            g->screen = screen;
            g->net.connectPhase[0] = running;
            g->drawReconnectOverlay();
            bool band = running && screen != 3;
            // The band leaves 85/255 of the grey, so 200 becomes 66. Rows 269 and 370 must stay
            // untouched, which limits the band to the 100 rows around the middle.
            EXPECT_NEAR(red(sdl.pixel(100, 320)), band ? 200 * 85 / 255 : 200, 2) << screen << running;
            EXPECT_NEAR(red(sdl.pixel(100, 320 - 51)), 200, 2);
            EXPECT_NEAR(red(sdl.pixel(100, 320 + 50)), 200, 2);
        }
    }
    g->renderer = nullptr;
}

}  // namespace
}  // namespace kovrane::test
