/*
 * Checks how a press on the screen becomes an action: first the hit box alone, then presses sent
 * through handleEvent to a game holding a few placed entities, and the zoom setting. The tap tests
 * place an entity at a world position, press at or just above its feet and read back the control
 * state, chiefly the intent. World y grows upwards and screen y downwards, so a smaller world y
 * stands lower on the screen. The stick test sets the state of a running press by hand and drives
 * only its release.
 */
#include "control/Picking.h"
#include "core/Prefs.h"
#include "tests/support/Harness.h"
#include "tests/control/control_world.h"

// Picking under a point, world taps by entity kind, the view to world conversions and the zoom.
namespace kovrane::test {
namespace {

// The rows fix the box around feet at (100, 200): 28/s to each side, 96/s above and 8/s below,
// with each edge itself a miss. At s = 1 that is x from 72 to 128 and y from 104 to 208; at s = 2
// it shrinks to 86..114 and 152..204. An item's top edge is 24/s above the feet, y = 176 at s = 1.
TEST(PickingBox, BoundsAreExclusiveAndScaleWithTheView) {
    struct Case {
        float s;
        bool item;
        float x, y;
        bool hit;
    } cases[] = {
        {1, false, 127.9f, 200, true},  {1, false, 128, 200, false},  {1, false, 72.1f, 200, true},
        {1, false, 72, 200, false},     {1, false, 100, 104.1f, true}, {1, false, 100, 104, false},
        {1, false, 100, 207.9f, true},  {1, false, 100, 208, false},  {1, true, 100, 176.1f, true},
        {1, true, 100, 176, false},     {1, true, 100, 150, false},   {2, false, 113.9f, 200, true},
        {2, false, 114, 200, false},    {2, false, 100, 152.1f, true}, {2, false, 100, 152, false},
        {2, false, 100, 203.9f, true},  {2, false, 100, 204, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickBoxHit(100, 200, c.s, c.item, c.x, c.y), c.hit) << c.s << " " << c.item << " " << c.x << "," << c.y;
}

struct Taps : ControlWorld {
    void SetUp() override {
        ControlWorld::SetUp();
        pcLayout = 1;  // mouse clicks come with the pc layout, as the frame sets it in mouse mode
    }
    SDL_Event press(Point p) { return mouseButton(true, p.x, p.y); }
};

TEST_F(Taps, EntityAtTakesTheLowestFeetButNeverTheOwnCharacter) {
    put(30, KindMonster, 2, 0);
    put(31, KindMonster, 2, -0.2f);  // lower on the screen
    put(32, KindMonster, 2.1f, -0.2f);  // as low, later id
    // The point lies inside the boxes of all three monsters, so the ranking decides: 31 beats 30
    // by its lower feet and 32 by its id.
    EXPECT_EQ(g->entityAt(feetOf(30, 0, -20)), 31);
    EXPECT_EQ(g->entityAt(feetOf(own, 0, -20)), 0) << "the own character is no pick";
    EXPECT_TRUE(g->ownCharacterHit(feetOf(own, 0, -20)));
    put(40, KindItem, -2, 0);
    EXPECT_EQ(g->entityAt(feetOf(40, 0, -20)), 40);
    EXPECT_EQ(g->entityAt(feetOf(40, 0, -24)), 0) << "floor items are 24/s high";
}

// What a tap does, by the kind of entity under it.
TEST_F(Taps, TapActsByKind) {
    struct Case {
        const char* what;
        uint8_t kind;
        bool talkable, pkMode;
        int32_t code;  // intent afterwards; -1: the player menu
    } cases[] = {
        {"monster", KindMonster, false, false, IntentAttack},
        {"talk-only monster", KindMonster, true, false, IntentTalk},
        {"talk-only monster in PK mode", KindMonster, true, true, IntentAttack},
        {"NPC", KindNpc, false, false, IntentTalk},
        {"floor item", KindItem, false, false, IntentPickUp},
        {"player", KindPlayer, false, false, -1},
        {"player in PK mode", KindPlayer, false, true, IntentAttack},
    };
    for (const Case& c : cases) {
        // The rows share one game and one entity id, so whatever the tap before left behind is
        // cleared first.
        g->control.intent = Intent{};
        g->control.targetId = g->control.selectedPlayerMark = 0;
        g->social.playerMenuTarget = 0;
        g->entities.erase(50);
        put(50, c.kind, 3, 0);
        g->control.talkableMonsters.clear();
        if (c.talkable) g->control.talkableMonsters.insert(50);
        g->control.pkMode = c.pkMode;
        // Ten pixels above the feet is low enough to hit the short box of a floor item too.
        g->handleEvent(press(feetOf(50, 0, -10)));
        if (c.code == -1) {
            EXPECT_EQ(g->control.intent.code, IntentNone) << c.what;
            EXPECT_EQ(g->social.playerMenuTarget, 50u) << c.what;
            EXPECT_EQ(g->control.selectedPlayerMark, 50) << c.what;
            EXPECT_EQ(g->control.targetId, 50) << c.what;
        } else {
            EXPECT_EQ(g->control.intent.code, c.code) << c.what;
            EXPECT_EQ(g->control.intent.targetId, 50) << c.what;
        }
    }
}

TEST_F(Taps, GroundTapWalksToTheCellUnderIt) {
    // The camera on the origin: the view's centre is world (0, 0); 64 / viewScale pixels per unit.
    const float s = g->viewScale();
    // The expected cells follow x = wx - 2 * wy and y = -wx - 2 * wy: world (3, -3) gives 3 + 6 =
    // 9 and -3 + 6 = 3.
    struct Case {
        float wx, wy;
        Cell cell;
    } cases[] = {{0, 0, {0, 0}}, {1, 0, {1, -1}}, {0.5f, -0.25f, {1, 0}}, {-2, 1, {-4, 0}}, {3, -3, {9, 3}}};
    for (const Case& c : cases) {
        // Rounding to a whole pixel moves the point by at most s/128 of a unit, too little to
        // leave the cell.
        const Point p{static_cast<int32_t>(std::lround(480 + c.wx * 64 / s)),
                      static_cast<int32_t>(std::lround(320 - c.wy * 64 / s))};
        if (c.wx == 0 && c.wy == 0) continue;  // that is the own character
        g->handleEvent(press(p));
        // The intent is not reset between rows, so each tap has to replace the walk set by the one
        // before.
        EXPECT_EQ(g->control.intent.code, IntentWalk) << c.wx << "," << c.wy;
        EXPECT_EQ(g->control.intent.cell, c.cell) << c.wx << "," << c.wy;
    }
    // The conversion back and forth.
    const Vec2 w = g->screenToWorld(g->worldToScreen(1.25f, -0.75f).x, g->worldToScreen(1.25f, -0.75f).y);
    EXPECT_NEAR(w.x, 1.25f, 1e-4);
    EXPECT_NEAR(w.y, -0.75f, 1e-4);
    // With the camera moved, the view's centre has to read as the camera's own position.
    g->cameraX = 10;
    g->cameraY = 4;
    const Vec2 c = g->screenToWorld(480, 320);
    EXPECT_FLOAT_EQ(c.x, 10);
    EXPECT_FLOAT_EQ(c.y, 4);
}

// Both signs are needed: rounding halves to even would give 0 for both, and floor(v + 0.5) would
// turn -0.5 into 0.
TEST_F(Taps, HalvesRoundAwayFromZero) {
    // Brings the scale to 1, so that 64 pixels are one unit: 496 is 16 right of the centre, 0.25,
    // and 312 is 8 above it, 0.125.
    g->viewBaseScale = 1 / g->viewScale();
    // world (0.25, 0.125): cell (0, -0.5) -> (0, -1); world (-0.25, -0.125): (0, 0.5) -> (0, 1)
    EXPECT_EQ(g->cellAtScreen({496, 312}), (Cell{0, -1}));
    EXPECT_EQ(g->cellAtScreen({464, 328}), (Cell{0, 1}));
}

// A player that may not be attacked standing on the own character: a tap nearer the own
// body is a tap on the own character, which clears such a selection and walks nowhere.
TEST_F(Taps, TapNearTheOwnBodyPrefersTheOwnCharacter) {
    put(20, KindPlayer, 0, -0.1f);  // a little lower on the screen: the ordinary pick
    g->control.targetId = 20;
    g->control.selectedPlayerMark = 20;
    // A body's box runs from 96/s above the feet to 8/s below, so 44/s above is its middle. The
    // other player's middle lies 0.1 * 64/s = 6.4/s lower, which makes the own body the nearer
    // one.
    const Point nearOwnBody = feetOf(own, 0, -44 / g->viewScale());
    // The plain pick is the other player here, so what follows is due to the preference for the
    // own character.
    ASSERT_EQ(g->entityAt(nearOwnBody), 20);
    EXPECT_TRUE(g->tapPrefersSelf(nearOwnBody, 20));
    g->handleEvent(press(nearOwnBody));
    EXPECT_EQ(g->social.playerMenuTarget, 0u) << "no player menu";
    EXPECT_EQ(g->control.targetId, 0);
    EXPECT_EQ(g->control.selectedPlayerMark, 0);
    EXPECT_EQ(g->control.intent.code, IntentNone) << "walks nowhere";

    const Point nearOther = feetOf(20, 0, 4);  // below the own box's middle, at the other's feet
    EXPECT_FALSE(g->tapPrefersSelf(nearOther, 20));
    g->control.pkMode = true;
    EXPECT_FALSE(g->tapPrefersSelf(nearOwnBody, 20)) << "an attackable player is taken";
}

TEST_F(Taps, TouchMadeMouseEventsAndOtherButtonsAreLeftOut) {
    put(30, KindMonster, 2, 0);
    // SDL can send a mouse event of its own for a touch; acting on it as well as on the finger
    // event would handle one touch twice.
    g->handleEvent(mouseButton(true, feetOf(30).x, feetOf(30, 0, -10).y, SDL_TOUCH_MOUSEID));
    g->handleEvent(mouseButton(true, feetOf(30).x, feetOf(30, 0, -10).y, 0, SDL_BUTTON_RIGHT));
    EXPECT_EQ(g->control.intent.code, IntentNone);
    // A finger: its normalised position times the window size.
    g->windowW = 960;
    g->windowH = 640;
    const Point p = feetOf(30, 0, -10);
    g->control.mouseInUse = true;
    g->handleEvent(finger(SDL_FINGERDOWN, 3, p.x / 960.0f, p.y / 640.0f));
    EXPECT_EQ(g->control.intent.code, IntentAttack);
    EXPECT_EQ(g->control.intent.targetId, 30);
    EXPECT_FALSE(g->control.mouseInUse) << "a finger press leaves mouse mode";
}

// The same press on a monster attacks in TapActsByKind, so the empty intent comes from the open
// window.
TEST_F(Taps, AnOpenWindowTakesTheTap) {
    put(30, KindMonster, 2, 0);
    g->items.bankWindow.open = true;
    g->handleEvent(press(feetOf(30, 0, -10)));
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

TEST_F(Taps, ViewZoomIsClampedSavedAndReported) {
    TempDir dir;
    ScopedEnv prefs("KOVRANE_PREFS", (dir.path + "/").c_str());
    // The folder is looked up again only after this reset, so it has to follow the change of the
    // variable.
    resetPrefsFolderForTest();
    g->options.zoom = 0;
    g->setViewZoom(5);
    EXPECT_EQ(g->options.zoom, 2);
    g->setViewZoom(2);
    auto sent = sentWith(msg::ZoomLevelReport);
    // The 5 was already stored as 2, so setting 2 is no change.
    ASSERT_EQ(sent.size(), 1u) << "a second call with the same level sends nothing";
    EXPECT_EQ(sent[0], (Packet{2, 0, 27, 2}));
    link.connected = false;
    g->setViewZoom(-3);
    EXPECT_EQ(g->options.zoom, 0);
    EXPECT_EQ(sentWith(msg::ZoomLevelReport).size(), 1u) << "link down: stored only";
    EXPECT_NE(dir.read("options.txt").find("view 0"), std::string::npos) << dir.read("options.txt");
    // Forgets the temporary folder before it is deleted, so that later tests do not keep its path.
    resetPrefsFolderForTest();
}

}  // namespace
}  // namespace kovrane::test

namespace kovrane::test {
namespace {

// The stick's release: a short, still press on an entity is a tap on it.
TEST_F(Taps, ShortStillStickPressesActOnTheirEntity) {
    put(30, KindMonster, 2, 0);
    put(20, KindPlayer, -2, 0);
    // A release counts as a tap only when the press was shorter than 0.35 s, the stick's peak
    // stayed under 0.25 and the pressed entity still exists.
    struct Case {
        const char* what;
        int32_t pressed;
        float held, peak;
        bool entityGone;
        int32_t code;
    } cases[] = {
        {"short press on a monster", 30, 0.2f, 0, false, IntentAttack},
        {"just under 0.35 s and 0.25 is still a tap", 30, 0.34f, 0.24f, false, IntentAttack},
        {"a long press only worked the stick", 30, 0.5f, 0, false, IntentNone},
        {"a press that moved the stick", 30, 0.2f, 0.3f, false, IntentNone},
        {"the entity went away", 30, 0.2f, 0, true, IntentNone},
        {"no entity", 0, 0.2f, 0, false, IntentNone},
    };
    for (const Case& c : cases) {
        g->control.intent = Intent{};
        if (c.entityGone) g->entities.erase(30);
        g->control.stickHeld = true;
        g->control.stickByMouse = false;
        g->control.stickFinger = 4;
        // Not zero, so that the check for 0 after the release proves a reset.
        g->control.stickX = 0.1f;
        g->control.pressedEntity = c.pressed;
        // The press is aged by moving the game's clock, without waiting.
        g->control.pressTime = g->now;
        g->control.stickPeak = c.peak;
        g->now += c.held;
        // Finger 5 does not hold the stick, so its release leaves the press running; finger 4's
        // ends it.
        g->handleEvent(finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
        EXPECT_TRUE(g->control.stickHeld) << c.what << ": another finger's release";
        g->handleEvent(finger(SDL_FINGERUP, 4, 0.5f, 0.5f));
        EXPECT_FALSE(g->control.stickHeld) << c.what;
        EXPECT_EQ(g->control.stickX, 0) << c.what;
        EXPECT_EQ(g->control.pressedEntity, 0) << c.what;
        EXPECT_EQ(g->control.intent.code, c.code) << c.what;
        if (c.entityGone) put(30, KindMonster, 2, 0);
    }
    // A short press on the own character drops an unattackable selection.
    g->control.targetId = 20;
    g->control.stickHeld = true;
    g->control.stickByMouse = true;
    g->control.pressedEntity = own;
    g->control.pressTime = g->now;
    g->control.stickPeak = 0;
    // The release point is far from the own character: what counts is the entity noted at the
    // press.
    g->handleEvent(mouseButton(false, 10, 10));
    EXPECT_EQ(g->control.targetId, 0);
    EXPECT_EQ(g->control.intent.code, IntentNone);
}

}  // namespace
}  // namespace kovrane::test
