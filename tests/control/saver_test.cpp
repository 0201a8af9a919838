/*
 * Checks the power-saving screen at three depths: rule functions called without a game, events and
 * idle time in a control world, and pixels read back from a renderer. Nothing waits for real time,
 * since the tests move the game's now and the saver measures from saverLastInput and saverLastTap.
 * Events go either through handleEvent, the full route, or straight into handleSaverEvent, which
 * returns true for an event it keeps from the rest of the game. SetUp has to run before idle time
 * is measured, because it stamps the start.
 */
#include "control/Saver.h"
#include "tests/control/control_world.h"
#include "tests/control/world_picture_fixture.h"
#include "tests/support/Harness.h"

// The power-saving screen: when it is due, how it counts input and wakes on a double tap without letting the
// waking gesture reach the world, where its block stands, and what it draws.
namespace kovrane::test {
namespace {

// Passes the same 7 in each call, so a down, a motion and an up built here belong to one finger's
// gesture.
SDL_Event fingerAt(uint32_t type, float x = 0.6f, float y = 0.4f) { return finger(type, 7, x, y); }

// SDL can report one touch twice, as a finger event and as a mouse event marked SDL_TOUCH_MOUSEID.
// The mouse copy counts as input but not as a press, otherwise a single tap would pass for two.
TEST(SaverRules, EventsAreClassifiedAsPressesAndInput) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool press, input, touchMouse;
    } cases[] = {
        {"finger down", fingerAt(SDL_FINGERDOWN), true, true, false},
        {"finger up", fingerAt(SDL_FINGERUP), false, true, false},
        {"finger motion", fingerAt(SDL_FINGERMOTION), false, true, false},
        {"real mouse down", mouseButton(true, 5, 5), true, true, false},
        {"real mouse up", mouseButton(false, 5, 5), false, true, false},
        {"touch-made mouse down", mouseButton(true, 5, 5, SDL_TOUCH_MOUSEID), false, true, true},
        {"touch-made mouse up", mouseButton(false, 5, 5, SDL_TOUCH_MOUSEID), false, true, true},
        {"mouse motion", mouseMotion(5, 5), false, true, false},
        {"wheel", simpleEvent(SDL_MOUSEWHEEL), false, true, false},
        {"key down", keyDown(SDLK_a), true, true, false},
        {"key repeat", keyDown(SDLK_a, true), false, true, false},
        {"key up", simpleEvent(SDL_KEYUP), false, true, false},
        {"text", textInput("a"), false, true, false},
        {"window", simpleEvent(SDL_WINDOWEVENT), false, false, false},
        {"background", simpleEvent(SDL_APP_DIDENTERBACKGROUND), false, false, false},
    };
    for (const Case& c : cases) {
        const SaverInput in = classifySaverEvent(c.event);
        EXPECT_EQ(in.press, c.press) << c.what;
        EXPECT_EQ(in.input, c.input) << c.what;
        EXPECT_EQ(in.touchMouse, c.touchMouse) << c.what;
    }
}

// The place depends on the whole minutes elapsed, modulo five, and stays put within a minute,
// which the samples at 0 s and 59.9 s of the same minute compare.
TEST(SaverRules, TheBlockVisitsFivePlacesFourteenApartOneMinuteEach) {
    std::vector<int32_t> tops;
    for (int minute = 0; minute < 10; ++minute) {
        EXPECT_EQ(saverBlockTop(640, minute * 60.0f), saverBlockTop(640, minute * 60.0f + 59.9f)) << minute;
        tops.push_back(saverBlockTop(640, minute * 60.0f + 30));
    }
    // At 30 s the top is 162, at 210 s (minute 3) it is 162 + 3 * 14 = 204, and at 330 s (minute
    // 5) it starts over at 162.
    EXPECT_EQ(tops, (std::vector<int32_t>{162, 176, 190, 204, 218, 162, 176, 190, 204, 218}));
}

// Wear 101 and hp must both fit: item 2 shares the wear but has no hp, and item 3 shares the hp
// but has another wear.
TEST(SaverRules, HpPotionsLeftCountsOnlyPotionsThatRestoreHp) {
    GameData data;
    data.items[1] = ItemInfo{};
    data.items[1].wear = 101, data.items[1].hp = 50;   // HP potion
    data.items[2] = ItemInfo{};
    data.items[2].wear = 101, data.items[2].pp = 50;   // PP potion
    data.items[3] = ItemInfo{};
    data.items[3].wear = 5, data.items[3].hp = 50;     // not a potion
    std::array<ItemRecord, bagCells> bag{};
    bag[0] = ItemRecord{1, 7};
    bag[4] = ItemRecord{2, 9};
    bag[9] = ItemRecord{3, 4};
    bag[599] = ItemRecord{1, 5};
    bag[12] = ItemRecord{1, 0};    // empty: no count
    bag[13] = ItemRecord{77, 3};   // not in the table
    // 7 from cell 0 plus 5 from cell 599; the stacks of 9, 4, 0 and 3 add nothing.
    EXPECT_EQ(hpPotionsLeft(bag, data), 12);
}

// A run going on in the world with the idle time at index 1 (60 s), counted from now.
struct Saver : ControlWorld {
    // May be called again inside a test: it puts the settings back and restarts the idle time at
    // the current now, which the loops over cases below rely on.
    void SetUp() override {
        ControlWorld::SetUp();
        AutoHuntSettings& s = g->control.autoHuntSettings;
        s.loaded = true;
        s.saverIndex = 1;
        g->control.autoHunt.running = true;
        g->options.toggles[4] = 1;
        g->control.autoHuntRun.saverLastInput = g->now;
    }
    void pass(float seconds) { g->now += seconds; }
    // The events that got past the saver and the window router to the world.
    bool reachesWorld(const SDL_Event& e) {
        // Clears the intent code first, so that a code found afterwards must come from this event.
        // That makes the probe fit only for events that give an intent in the world, such as a
        // press on open ground.
        const int32_t before = g->control.intent.code;
        g->control.intent.code = IntentNone;
        g->handleEvent(e);
        const bool reached = g->control.intent.code != IntentNone;
        // An event that was swallowed leaves the earlier intent code as it was; one that got
        // through keeps its new code.
        if (!reached) g->control.intent.code = before;
        return reached;
    }
};

// The limit itself counts as due: 60 s at index 1 and 600 s at index 4. The cases that must never
// be due idle for 10000 s, so a short wait cannot be what holds them back.
TEST_F(Saver, DueOnlyWhileARunPlaysInTheWorldAfterTheIdleTime) {
    struct Case {
        const char* what;
        std::function<void(Game&)> set;
        float idle;
        bool due;
    } cases[] = {
        {"59.9 s idle", [](Game&) {}, 59.9f, false},
        {"60 s idle", [](Game&) {}, 60, true},
        {"index 4: 600 s", [](Game& g) { g.control.autoHuntSettings.saverIndex = 4; }, 599, false},
        {"index 4 at 600 s", [](Game& g) { g.control.autoHuntSettings.saverIndex = 4; }, 600, true},
        {"off", [](Game& g) { g.control.autoHuntSettings.saverIndex = 0; }, 10000, false},
        {"settings never read", [](Game& g) { g.control.autoHuntSettings.loaded = false; }, 10000, false},
        {"waiting for the server", [](Game& g) { g.control.autoHunt.running = false; g.control.autoHunt.serverState = 1; }, 10000, false},
        {"paused for manual play", [](Game& g) { g.control.autoHuntRun.manualPause = true; }, 10000, false},
        {"out of the world", [](Game& g) { g.screen = 1; }, 10000, false},
    };
    for (const Case& c : cases) {
        Saver::SetUp();
        c.set(*g);
        // Measured from the stamp that SetUp has just renewed, so the idle times of earlier cases
        // do not add up.
        g->now = g->control.autoHuntRun.saverLastInput + c.idle;
        EXPECT_EQ(g->saverDue(), c.due) << c.what;
    }
}

// Five events 10 s apart and another 10 s make exactly 60 s. Had even the first one restarted the
// idle time, only 50 s would have passed and the screen would not be due.
TEST_F(Saver, PressesRestartTheIdleTimeButMotionReleasesAndRepeatsDoNot) {
    for (const SDL_Event& e : {fingerAt(SDL_FINGERMOTION), fingerAt(SDL_FINGERUP), keyDown(SDLK_a, true),
                               textInput("x"), mouseMotion(3, 3, SDL_TOUCH_MOUSEID)}) {
        pass(10);
        g->handleEvent(e);
    }
    pass(10);
    EXPECT_TRUE(g->saverDue()) << "a finger moving without lifting does not delay it";

    for (const SDL_Event& e : {fingerAt(SDL_FINGERDOWN), mouseButton(true, 3, 3), keyDown(SDLK_a),
                               mouseMotion(3, 3), simpleEvent(SDL_MOUSEWHEEL)}) {
        // The event comes at 59 s, before the screen is up, so it is not taken as a tap. 59 s
        // later, 118 s after the start, the screen is still not due; one second more completes 60
        // s since the event.
        Saver::SetUp();
        pass(59);
        g->handleSaverEvent(e);
        pass(59);
        EXPECT_FALSE(g->saverDue()) << e.type;
        pass(1);
        EXPECT_TRUE(g->saverDue()) << e.type;
    }
}

TEST_F(Saver, ADoubleTapWithinOneAndAHalfSecondsWakesAndTheGestureNeverReachesTheWorld) {
    // A press here gives a walking intent when it gets through, which is what reachesWorld looks
    // for.
    const Point ground{600, 400};
    pass(60);
    ASSERT_TRUE(g->saverDue());
    EXPECT_FALSE(reachesWorld(mouseButton(true, ground.x, ground.y)));
    EXPECT_FALSE(reachesWorld(mouseButton(false, ground.x, ground.y)));
    // 1.6 s is past the 1.5 s limit, so the next press does not complete the pair but opens a new
    // one. The press 1.4 s after that one wakes.
    pass(1.6f);
    EXPECT_FALSE(reachesWorld(mouseButton(true, ground.x, ground.y))) << "after 1.6 s a new first tap";
    EXPECT_TRUE(g->saverDue());
    EXPECT_FALSE(reachesWorld(mouseButton(false, ground.x, ground.y)));
    pass(1.4f);
    EXPECT_FALSE(reachesWorld(mouseButton(true, ground.x, ground.y))) << "the waking press";
    EXPECT_FALSE(g->saverDue()) << "awake";
    // Waking does not end the swallowing. It lasts until the release, or the rest of the same
    // gesture would steer the character.
    EXPECT_FALSE(reachesWorld(mouseMotion(ground.x + 5, ground.y)));
    EXPECT_FALSE(reachesWorld(mouseButton(false, ground.x, ground.y))) << "the waking release";
    EXPECT_TRUE(reachesWorld(mouseButton(true, ground.x, ground.y))) << "the next press walks";
    pass(59.5f);
    EXPECT_FALSE(g->saverDue()) << "waking restarted the idle time";
}

TEST_F(Saver, AWakingFingerKeepsSwallowingUntilItsOwnRelease) {
    pass(60);
    g->handleEvent(fingerAt(SDL_FINGERDOWN));
    pass(0.5f);
    EXPECT_TRUE(g->handleSaverEvent(fingerAt(SDL_FINGERDOWN)));
    ASSERT_FALSE(g->saverDue());
    EXPECT_TRUE(g->handleSaverEvent(fingerAt(SDL_FINGERMOTION)));
    // SDL's mouse copy of the release is swallowed too but must not clear saverSwallowRelease,
    // because the finger's own release is still to come.
    EXPECT_TRUE(g->handleSaverEvent(mouseButton(false, 5, 5, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(g->control.autoHuntRun.saverSwallowRelease) << "the touch-made release leaves the finger's own";
    EXPECT_TRUE(g->handleSaverEvent(fingerAt(SDL_FINGERUP)));
    EXPECT_FALSE(g->handleSaverEvent(fingerAt(SDL_FINGERMOTION))) << "the gesture is over";
}

TEST_F(Saver, KeyRepeatIsSwallowedOnTheScreenButIsNoTap) {
    pass(60);
    EXPECT_TRUE(g->handleSaverEvent(keyDown(SDLK_a)));
    // A held key sends repeats well within 1.5 s, so if they counted as taps, holding one key
    // would wake the screen.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(g->handleSaverEvent(keyDown(SDLK_a, true)));
    EXPECT_TRUE(g->saverDue()) << "repeats never make the second tap";
    EXPECT_FALSE(g->handleSaverEvent(simpleEvent(SDL_WINDOWEVENT))) << "window events go on";
    EXPECT_TRUE(g->handleSaverEvent(keyDown(SDLK_a)));
    EXPECT_FALSE(g->saverDue());
}

// The screen as the renderer draws it, with the generated fonts.
struct SaverPicture : WorldPictureTest {
    // Starts inside out, so the first differing pixel sets all four sides through min and max.
    // Right and bottom are one past the last pixel, and right stays -1 when nothing was drawn.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };

    void SetUp() override {
        WorldPictureTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lines below would use a game that may not have been made.
        if (HasFatalFailure()) return;
        game->ownName = "하늘";
        game->control.autoHunt.running = true;
    }
    // What differs from the screen's own colour.
    Box drawn() {
        // The same colour as 0xFF020204 in the comparison below, so background pixels count as
        // untouched.
        SDL_SetRenderDrawColor(sdl.renderer, 2, 2, 4, 255);
        SDL_RenderClear(sdl.renderer);
        game->drawSaverScreen();
        Box box;
        std::vector<uint32_t> px = sdl.readPixels();
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 960; ++x)
                if (px[static_cast<size_t>(y) * 960 + x] != 0xFF020204u) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    // Looks at whatever the last drawn() left in the renderer, in rows top up to but not including
    // bottom, clamped to the picture.
    bool anyGold(int top, int bottom) const {
        std::vector<uint32_t> px = sdl.readPixels();
        for (int y = std::max(0, top); y < std::min(640, bottom); ++y)
            for (int x = 0; x < 960; ++x) {
                const uint32_t v = px[static_cast<size_t>(y) * 960 + x];
                // Gold is strong red, middling green and little blue. A grey has equal channels,
                // so it cannot have red above 200 and blue below 90 together.
                if ((v >> 16 & 0xFF) > 200 && (v >> 8 & 0xFF) > 140 && (v >> 8 & 0xFF) < 220 && (v & 0xFF) < 90)
                    return true;
            }
        return false;
    }
};

TEST_F(SaverPicture, TheBlockMovesDownEachMinuteAndTheHintTurnsGoldAfterAFirstTap) {
    // 30 s lies in minute 0, where the block's top is 162; 90 s below lies in minute 1, where it
    // is 176.
    game->now = 30;
    const Box first = drawn();
    ASSERT_FALSE(first.empty());
    EXPECT_GE(first.top, 162);
    EXPECT_LE(first.top, 162 + 8) << "the first line starts at the block's top";
    EXPECT_LE(first.bottom, 162 + 240 + 30) << "the hint line is the last";
    EXPECT_GT(first.left, 200);
    EXPECT_LT(first.right, 760) << "centred lines";
    EXPECT_FALSE(anyGold(162 + 236, 162 + 270)) << "the hint is grey before a tap";

    game->now = 90;
    const Box second = drawn();
    EXPECT_EQ(second.top - first.top, 14);

    // Half a second before now, so the first tap still waits for its second. The hint is searched
    // 236 rows below the block's top, now in rows 412 to 445.
    game->control.autoHuntRun.saverLastTap = 89.5f;
    drawn();
    EXPECT_TRUE(anyGold(176 + 236, 176 + 270)) << "one more tap, in gold";
}

}  // namespace
}  // namespace kovrane::test
