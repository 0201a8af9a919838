// Menu buttons, menu slots, the daily button and the quick-menu column.

#include "hud/HudMenuRects.h"
#include "tests/hud/geometry_fixture.h"

namespace kovrane {
namespace {

using MenuSlots = HudGeometry;

Rect button36(int32_t x, int32_t y) { return {x, y, 36, 36}; }

TEST_F(MenuSlots, RowLeftOfTheMoreButtonJumpsTheBag) {
    ASSERT_EQ(hud::menuRowRect(6), button36(789, 7));
    ASSERT_EQ(hud::bagRect(), button36(749, 7));
    struct Case {
        bool daily;
        int32_t slot0;  // the row's left end; 40 apart, the last next to the bag
        int32_t count;
    };
    for (const Case c : {Case{false, 549, 5}, Case{true, 509, 6}}) {
        hud::dailyShown = c.daily;
        for (int32_t n = 0; n < c.count; ++n)
            EXPECT_EQ(hud::menuSlotRect(n), button36(c.slot0 + 40 * n, 7)) << "daily " << c.daily << " slot " << n;
        EXPECT_EQ(hud::menuSlotRect(c.count), hiddenRect);
        EXPECT_EQ(hud::menuSlotRect(-1), hiddenRect);
        // Skill, character, guild, transformation from the left, quest next to the bag.
        EXPECT_EQ(hud::menuButtonRect(1).x, 549);
        EXPECT_EQ(hud::menuButtonRect(3).x, 589);
        EXPECT_EQ(hud::menuButtonRect(4).x, 629);
        EXPECT_EQ(hud::menuButtonRect(5).x, 669);
        EXPECT_EQ(hud::menuButtonRect(0).x, 709);
        EXPECT_EQ(hud::dailyRect(), hud::menuSlotRect(0));
    }
    EXPECT_EQ(hud::menuButtonRect(2), hud::bagRect());
    for (int32_t other : {6, 7, -1}) EXPECT_EQ(hud::menuButtonRect(other), hud::menuRowRect(6)) << other;
}

TEST_F(MenuSlots, NarrowScreenFallsBackToTheGridSearch) {
    touch(727, 485);  // SR 690: the left row would start at 374, left of the pk button's edge + 8
    hud::dailyShown = true;
    for (int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(hud::menuSlotRect(n), button36(490 + 40 * (n % 3), n < 3 ? 7 : 65)) << n;
}

TEST_F(MenuSlots, GoneBagIsNotSkipped) {
    gone("bag");
    const Rect more = hud::menuRowRect(6);
    for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(hud::menuSlotRect(n), button36(more.x - 200 + 40 * n, more.y)) << n;
}

TEST_F(MenuSlots, HiddenMoreButtonHidesEverySlot) {
    gone("menu");
    EXPECT_EQ(hud::menuSlotRect(0), hiddenRect);
    EXPECT_EQ(hud::menuButtonRect(1), hiddenRect);
}

TEST_F(MenuSlots, PcLayoutUsesTheMenuRowAndItsHints) {
    EXPECT_FALSE(hud::menuButtonHinted(1));
    EXPECT_TRUE(hud::menuButtonHinted(2));
    EXPECT_EQ(hud::dailyButtonRect(false), hiddenRect) << "touch: only when asked";
    EXPECT_EQ(hud::dailyButtonRect(true), hud::dailyRect());

    pc(1920, 1080);
    gone("bag");
    EXPECT_EQ(hud::menuButtonRect(2), hud::menuRowRect(2)) << "menu row button 2, not the bag piece";
    EXPECT_EQ(hud::bagRect(), hiddenRect);
    for (int32_t i = 0; i <= 6; ++i) EXPECT_EQ(hud::menuButtonHinted(i), i >= 1 && i <= 5) << i;
    // The daily button one button pitch left of button 0.
    const Rect m0 = hud::menuButtonRect(0), m1 = hud::menuButtonRect(1);
    EXPECT_EQ(hud::dailyRect(), (Rect{m0.x - (m1.x - m0.x), m0.y, m0.w, m0.h}));
    EXPECT_EQ(hud::dailyButtonRect(false), hud::dailyRect());
    moveTo("daily", 100, 50);
    EXPECT_EQ(hud::dailyRect(), (Rect{100, 8 + 50, m0.w, m0.h})) << "the pc daily button is placed";
}

TEST_F(MenuSlots, QuickMenuButtonsUnderASystemButtonMoveToASecondColumn) {
    const Rect q0 = hud::quickMenuSlotRect(0);
    ASSERT_EQ(q0, (Rect{787, 65, 38, 38}));
    for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(hud::quickMenuButtonRect(n), hud::quickMenuSlotRect(n)) << n;

    // System button 1 over the rows of quick-menu buttons 2 and 3 only (buttons 2 and 3 lie
    // further right, off the column).
    moveTo("sys", 0, 0);
    const Rect at = hud::sysButtonRect(1);
    moveTo("sys", static_cast<float>(790 - at.x), static_cast<float>(192 - at.y));
    ASSERT_EQ(hud::sysButtonRect(1).x, 790);
    ASSERT_EQ(hud::sysButtonRect(1).y, 192);
    EXPECT_EQ(hud::quickMenuButtonRect(0), hud::quickMenuSlotRect(0));
    EXPECT_EQ(hud::quickMenuButtonRect(1), hud::quickMenuSlotRect(1));
    EXPECT_EQ(hud::quickMenuButtonRect(2), (Rect{q0.x - 50, q0.y, 38, 38}));
    EXPECT_EQ(hud::quickMenuButtonRect(3), (Rect{q0.x - 50, q0.y + 54, 38, 38}));

    // A column at the safe left edge has no room for a second one: the buttons stay.
    moveTo("quickmenu", 0, 0);
    ASSERT_EQ(hud::quickMenuSlotRect(2), (Rect{37, 115, 38, 38}));
    moveTo("sys", static_cast<float>(40 - at.x), static_cast<float>(134 - at.y));
    for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(hud::quickMenuButtonRect(n), hud::quickMenuSlotRect(n)) << n;
}

}  // namespace
}  // namespace kovrane
