/*
 * Checks which cursor picture is chosen and where the side panels lie. The choice goes from what
 * the pointer is over to a range of pictures, and from the range and the time to one picture; the
 * first tests call these functions directly, the later ones place the pointer over entities and go
 * through updateCursor. The panel tests open the inventory for a mouse player and check the
 * panel's place and how a point in it maps back to the full window.
 */
#include "control/Cursors.h"
#include "tests/control/control_world.h"

#include <nlohmann/json.hpp>

// The cursor's choice by what lies under the pointer, its animation, its hot spots, and the
// side panels' places and mapping for mouse players.
namespace kovrane::test {
namespace {

// Kind -1 stands for an empty spot. Kind alone does not decide: a monster or player that can be
// attacked gets the attack range, and an NPC with look -3 gets the pointing range instead of the
// talk one.
TEST(CursorChoice, ByWhatAClickWouldDo) {
    struct Case {
        const char* what;
        int32_t kind;
        bool attackable;
        int32_t look;
        CursorRange range;
    } cases[] = {
        {"nothing", -1, false, 0, cursorDefault},
        {"monster", KindMonster, true, 5, cursorAttack},
        {"peaceful monster", KindMonster, false, 5, cursorTalk},
        {"floor item", KindItem, false, 300, cursorPickUp},
        {"player, PK off", KindPlayer, false, 0, cursorDefault},
        {"player, PK on", KindPlayer, true, 0, cursorAttack},
        {"NPC", KindNpc, false, 0, cursorTalk},
        {"gate-like NPC", KindNpc, false, -3, cursorPointing},
    };
    for (const Case& c : cases) EXPECT_EQ(cursorRangeFor(c.kind, c.attackable, c.look), c.range) << c.what;
}

// The picture is the range's first plus the tenths of a second modulo its length: at 0.65 s the
// attack range gives 76 + 6 % 6 = 76. The attack and default times lie between two tenths, so
// rounding cannot tip them into another picture.
TEST(CursorChoice, PicturesFollowEachOtherEveryTenthOfASecond) {
    EXPECT_EQ(cursorPicture(cursorAttack, 0.05f), 76);
    EXPECT_EQ(cursorPicture(cursorAttack, 0.15f), 77);
    EXPECT_EQ(cursorPicture(cursorAttack, 0.55f), 81);
    EXPECT_EQ(cursorPicture(cursorAttack, 0.65f), 76) << "six pictures, then again";
    EXPECT_EQ(cursorPicture(cursorTalk, 12.3f), 75);
    EXPECT_EQ(cursorPicture(cursorDefault, 1.15f), 11);
}

TEST(CursorHotSpots, MissingOrBelowOneIsZero) {
    // The last element is a number in place of an object; a keyed read such as at() would throw on
    // it, yet the answer has to be (0, 0).
    const nlohmann::json doc = nlohmann::json::parse(R"({"items": [{"hx": 4, "hy": 9}, {"hx": -5, "hy": 3}, {"hy": 2}, 7]})");
    EXPECT_EQ(cursorHotSpot(doc, 0), (Point{4, 9}));
    EXPECT_EQ(cursorHotSpot(doc, 1), (Point{0, 3})) << "-5 counts as 0";
    EXPECT_EQ(cursorHotSpot(doc, 2), (Point{0, 2}));
    EXPECT_EQ(cursorHotSpot(doc, 3), (Point{0, 0})) << "an element of the wrong shape";
    EXPECT_EQ(cursorHotSpot(doc, 4), (Point{0, 0})) << "beyond the array";
    EXPECT_EQ(cursorHotSpot(nlohmann::json(), 0), (Point{0, 0})) << "no file";
    EXPECT_EQ(cursorHotSpot(nlohmann::json::parse(R"({"list": []})"), 0), (Point{0, 0})) << "no items";
}

struct CursorWorld : ControlWorld {};

// The dummy video driver makes no cursors: every entry is null and none is ever set, while
// the choice still follows the pointer.
TEST_F(CursorWorld, NullCursorsKeepTheCurrentOneWhileTheChoiceFollowsThePointer) {
    put(20, KindPlayer, 2, 0);
    const Point p = feetOf(20, 0, -30);
    g->control.pointerPos[0] = p.x;
    g->control.pointerPos[1] = p.y;
    // 100 tenths have passed at 10.02 s: the default range, which starts at picture 0, shows 4 and
    // the attack range 76 + 4 = 80.
    g->now = 10.02f;
    g->updateCursor();
    EXPECT_EQ(g->control.cursors.size(), 114u);
    EXPECT_TRUE(std::all_of(g->control.cursors.begin(), g->control.cursors.end(), [](SDL_Cursor* c) { return !c; }));
    EXPECT_EQ(g->control.cursorIndex, -1);
    EXPECT_EQ(g->control.cursorShown, 4) << "PK off: the player keeps the plain pointer";
    g->control.pkMode = true;
    g->updateCursor();
    EXPECT_EQ(g->control.cursorShown, 76 + 100 % 6) << "PK on: attack, a picture every 0.1 s";
    g->screen = 1;
    g->updateCursor();
    EXPECT_EQ(g->control.cursorShown, 4) << "outside the world the plain pointer runs";
}

TEST_F(CursorWorld, TheLowerOfTwoOverlappingMonstersDecides) {
    put(30, KindMonster, 2, 0);
    // A slightly smaller y stands slightly lower on the screen. The item's box does not reach the
    // point 30 units above the monster's feet.
    put(31, KindItem, 2, -0.05f);
    g->control.talkableMonsters.insert(30);
    const Point high = feetOf(30, 0, -30);
    g->control.pointerPos[0] = high.x;
    g->control.pointerPos[1] = high.y;
    g->updateCursor();
    EXPECT_EQ(g->control.cursorShown, 75) << "only the peaceful monster's box holds the point";
    const Point low = feetOf(31, 0, -10);
    g->control.pointerPos[0] = low.x;
    g->control.pointerPos[1] = low.y;
    // At time 0 the pick-up range shows its first picture, 25. The talk range has a single
    // picture, so the time did not matter above.
    g->now = 0;
    g->updateCursor();
    EXPECT_EQ(g->control.cursorShown, 25) << "both boxes hold it: the item stands lower";
}

struct SidePanels : ControlWorld {
    void SetUp() override {
        ControlWorld::SetUp();
        ScreenMetrics::safeLeft = ScreenMetrics::safeRight = 48;
        g->control.mouseInUse = true;
        g->items.inventoryWindow.open = true;
    }
};

TEST_F(SidePanels, PlacesFollowTheScreenEdges) {
    const Rect bag = g->equipPanelRect(1);
    const Rect r1 = g->sidePanelRect(1);
    // The panel is the window at 0.8 of its size. Its right edge keeps 6 units from the safe area:
    // 960 - 48 - 6 = 906.
    EXPECT_EQ(r1.w, static_cast<int32_t>(std::lround(bag.w * 0.8f)));
    EXPECT_EQ(r1.x + r1.w, 960 - 48 - 6);
    EXPECT_EQ(r1.y, 48);
    const Rect r2 = g->sidePanelRect(2);
    EXPECT_EQ(r2.x, 48 + 6);
    EXPECT_EQ(r2.y, 8);
    EXPECT_LE(r2.h, 640 - 16) << "a status window taller than the screen is scaled to fit";
}

TEST_F(SidePanels, TopLeftPixelOfThePanelMapsToTheWindowsTopLeft) {
    const Rect r1 = g->sidePanelRect(1);
    Point local;
    EXPECT_EQ(g->sidePanelAt({r1.x, r1.y}, local), 1);
    EXPECT_EQ(local, (Point{g->equipPanelRect(1).x, g->equipPanelRect(1).y}));
}

TEST_F(SidePanels, FullWindowsWhenTouchOrAShopBankOrBagToolIsOpen) {
    const Rect r1 = g->sidePanelRect(1);
    const Point p{r1.x + 3, r1.y + 3};
    Point local;
    struct Case {
        const char* what;
        void (*set)(Game&);
    } cases[] = {
        {"touch", [](Game& g) { g.control.mouseInUse = false; }},
        {"shop", [](Game& g) { g.items.shopWindow.open = true; }},
        {"bank", [](Game& g) { g.items.bankWindow.open = true; }},
        {"bag expansion", [](Game& g) { g.items.bagExpansionOpen = true; }},
        {"bag tool", [](Game& g) { g.items.bagToolKind = 2; }},
        {"another window", [](Game& g) { g.travel.mapWindow.open = true; }},
    };
    for (const Case& c : cases) {
        // Asserted again for each case, so a field that the end of the loop does not put back
        // fails here. A new case needs its own undo there.
        ASSERT_EQ(g->sidePanelAt(p, local), 1) << c.what;
        c.set(*g);
        EXPECT_EQ(g->sidePanelAt(p, local), -1) << c.what;
        EXPECT_EQ(local, p) << c.what;
        g->control.mouseInUse = true;
        g->items.shopWindow.open = g->items.bankWindow.open = g->items.bagExpansionOpen = false;
        g->items.bagToolKind = 0;
        g->travel.mapWindow.open = false;
    }
}

}  // namespace
}  // namespace kovrane::test
