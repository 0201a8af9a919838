// The HUD frame and the in-game UI pass on a headless software renderer: the tap boxes the frame
// registers equal the rect functions, the held presses it follows up, the dim and the notice strip,
// and the game screen's tap order.

#include "hud/HudBuffRows.h"
#include "hud/HudFrame.h"
#include "hud/HudRects.h"
#include "hud/BuffChips.h"
#include "net/Messages.h"
#include "tests/control/known_psionic.h"
#include "tests/hud/hud_frame_fixture.h"
#include "ui/Scopes.h"

#include <cmath>

namespace kovrane::test {
namespace {

// Tests the HUD in two ways: rule functions are called with plain values, and whole frames are
// drawn from prepared game state and judged by what they leave behind. The frame tests use
// HudFrame: choose the metrics, set state, call frame(), then read the tap boxes, flags or sent
// packets. Because frame() clears the boxes first, boxAt sees the latest pass only. Held presses
// span several steps: a press is written into g->control, advance() moves g->now, and the next
// frame decides what becomes of it.
TEST(HudFrameRules, DimAlphaIsTheTruncatedDarknessTimes180BelowAlmostFullBrightness) {
    // The alpha is (1 - brightness) * 180 without its fraction: 0.25 gives 135, and 0.998 gives
    // 0.36, so 0. Brightness above 1 gives 0 too, not a negative alpha.
    struct Case {
        float bright;
        int32_t alpha;
    } cases[] = {{1.0f, 0}, {0.999f, 0}, {1.5f, 0}, {0.998f, 0}, {0.5f, 90}, {0.25f, 135}, {0.0f, 180}};
    for (const Case& c : cases) EXPECT_EQ(hud::dimAlpha(c.bright), c.alpha) << c.bright;
}

TEST(HudFrameRules, NoticeShrinksTo17OnlyWhenTheTextAndItsMarginPassTheSpan) {
    // The margin is 48: 352 + 48 = 400 still fits the span at size 22, while 353 + 48 = 401 passes
    // it.
    EXPECT_EQ(hud::noticeTextSize(352, 400), 22);
    EXPECT_EQ(hud::noticeTextSize(353, 400), 17);
    EXPECT_EQ(hud::noticeTextSize(5000, 400), 17) << "never smaller, however long";
}

TEST(HudFrameRules, BadgeIsBrightForNineTenthsOfEveryPeriod) {
    // The cycle lasts 1.2 s, bright for the first 0.9 s and dim for the rest. 12.95 lies 0.95 s
    // into its cycle, hence dim.
    struct Case {
        float now;
        bool bright;
    } cases[] = {{0.0f, true}, {0.89f, true}, {0.9f, false}, {1.19f, false}, {1.2f, true}, {12.95f, false}};
    for (const Case& c : cases) EXPECT_EQ(hud::badgeBright(c.now), c.bright) << c.now;
}

TEST(HudFrameRules, TheBadgeSitsOnMoreWhileTheTouchMenuIsClosedAndMovesToTheQuestButton) {
    struct Case {
        bool quest, daily, pc, open;
        bool onQuest, onMore;
    } cases[] = {
        {true, false, false, false, true, true},   {true, false, false, true, true, false},
        {false, true, false, false, false, true},  {false, true, false, true, false, false},
        {false, true, true, false, false, false},  {true, false, true, false, true, false},
        {false, false, false, false, false, false},
    };
    // A quest marks button 0 in both layouts. Button 6 gathers quest and daily, but only in the
    // touch layout with the menu closed; buttons 1 to 5 take no badge.
    for (const Case& c : cases) {
        EXPECT_EQ(hud::menuBadge(0, c.quest, c.daily, c.pc, c.open), c.onQuest);
        EXPECT_EQ(hud::menuBadge(6, c.quest, c.daily, c.pc, c.open), c.onMore);
        for (int32_t i = 1; i <= 5; ++i) EXPECT_FALSE(hud::menuBadge(i, c.quest, c.daily, c.pc, c.open));
    }
}

TEST(HudFrameRules, AnEmptyPotionSlotShowsNoCountAndAnEmptyItemSlotShowsZero) {
    // The split lies between slots 2 and 3: a zero count is blank in the first three slots and
    // written out in the last three.
    EXPECT_EQ(hud::quickSlotCountText(0, 0), "");
    EXPECT_EQ(hud::quickSlotCountText(2, 0), "");
    EXPECT_EQ(hud::quickSlotCountText(3, 0), "0");
    EXPECT_EQ(hud::quickSlotCountText(5, 0), "0");
    EXPECT_EQ(hud::quickSlotCountText(1, 7), "7");
    EXPECT_EQ(hud::quickSlotCountText(4, 120), "120");
}

TEST(HudFrameRules, RestingStickTruncatesAndFloatingStickRoundsAndStaysOnScreen) {
    const Rect s{100, 300, 170, 170};  // knob 70, travel 52
    hud::StickPlace rest = hud::stickPlace(s, false, Point{10, 10}, 0.99f, -0.5f, 862, 485);
    EXPECT_EQ(rest.base, s) << "a stick without a grab point stays on its rect";
    // The stick's centre is (185, 385). 0.99 * 52 = 51.48 becomes 51 and -0.5 * 52 is -26;
    // subtracting 35, half the knob, gives its corner.
    EXPECT_EQ(rest.knob, (Rect{185 + 51 - 35, 385 - 26 - 35, 70, 70}));
    hud::StickPlace held = hud::stickPlace(s, true, Point{10, 480}, 0.99f, -0.5f, 862, 485);
    // k = 87: x clamps up to 87, y down to 485 - 85 - 2 = 398.
    EXPECT_EQ(held.base, (Rect{87 - 85, 398 - 85, 170, 170}));
    EXPECT_EQ(held.knob, (Rect{87 + 51 - 35, 398 - 26 - 35, 70, 70}));
    // Far from the edges the base is centred on the grab point: 400 - 85 = 315 and 200 - 85 = 115.
    hud::StickPlace inside = hud::stickPlace(s, true, Point{400, 200}, 0, 0, 862, 485);
    EXPECT_EQ(inside.base, (Rect{315, 115, 170, 170}));
    // A negative x means there is no grab point, so the base stays on its rect although the stick
    // is held.
    hud::StickPlace noOrigin = hud::stickPlace(s, true, Point{-1, 200}, 0, 0, 862, 485);
    EXPECT_EQ(noOrigin.base, s);
}

// One frame's boxes against the rect functions, touch and pc.
struct BoxCase {
    const char* layout;
    bool pc;
};

TEST_F(HudFrame, EveryTapBoxEqualsItsRectFunctionWithItsFlags) {
    for (const BoxCase layout : {BoxCase{"touch", false}, BoxCase{"pc", true}}) {
        SCOPED_TRACE(layout.layout);
        if (layout.pc) pcMetrics();
        else touchMetrics();
        // With the menu closed the touch row registers only buttons 2 and 6 and no quick menu, so
        // the full list below needs it open.
        g->hud.moreMenuOpen = true;
        g->control.talkTargetId = 77;
        frame();
        std::vector<std::pair<Rect, int32_t>> want;
        {
            // The boxes carry UI units, so the expected rects have to be computed under the same
            // scale scope to compare equal.
            UiScaleScope units;
            want.push_back({hud::plateRect(), 0});
            for (int32_t i = 0; i < 7; ++i) want.push_back({hud::menuButtonRect(i), 4});
            for (int32_t j = 0; j < 4; ++j) want.push_back({hud::quickMenuButtonRect(j), 0});
            if (!layout.pc) want.push_back({hud::chatSideRect(), 4});
            for (int32_t i = 0; i < 6; ++i) want.push_back({hud::quickSlotRect(i), 1});
            for (int32_t u = 0; u < 5; ++u) want.push_back({hud::skillButtonRect(u), 5});
            want.push_back({hud::lockRect(), 5});
            want.push_back({hud::talkButtonRect(), 5});
            for (int32_t l = 1; l <= 3; ++l) want.push_back({hud::sysButtonRect(l), l == 3 ? 5 : 4});
        }
        for (const auto& [rect, flags] : want) {
            // The lookup is by exact rect and returns the first match, so a piece that is one unit
            // off counts as missing. The assert has to stop the test, since box is dereferenced
            // next.
            const TapBox* box = boxAt(rect);
            ASSERT_NE(box, nullptr) << rect;
            EXPECT_EQ(box->flags, flags) << rect;
            EXPECT_EQ(box->inUnits, 1) << rect;
        }
    }
}

TEST_F(HudFrame, TouchMenuRowShowsBagAndMoreUntilTheMenuOpensAndAnyWindowClosesIt) {
    touchMetrics();
    frame();
    UiScaleScope units;
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(boxAt(hud::menuButtonRect(i)) != nullptr, i == 2 || i == 6) << i;
    EXPECT_EQ(boxAt(hud::quickMenuButtonRect(0)), nullptr);

    // Menu and window are both open before the pass, so a single frame has to close the menu and
    // already draw the row without it.
    g->hud.moreMenuOpen = true;
    g->items.inventoryWindow.open = true;
    frame();
    EXPECT_FALSE(g->hud.moreMenuOpen) << "a window collapses the menu in the same frame";
    EXPECT_FALSE(hud::moreMenuShown);
    EXPECT_EQ(boxAt(hud::quickMenuButtonRect(0)), nullptr) << "the quick menu is not drawn";
    // Button 0 has a box only while the menu is open, so its absence shows that the collapsed row
    // was drawn.
    EXPECT_EQ(boxAt(hud::menuButtonRect(0)), nullptr);
}

TEST_F(HudFrame, PcMenuRowShowsOneToSixAndTheQuestButtonOnlyWithTheMenu) {
    pcMetrics();
    frame();
    UiScaleScope units;
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(boxAt(hud::menuButtonRect(i)) != nullptr, i >= 1) << i;
    EXPECT_EQ(boxAt(hud::chatSideRect()), nullptr);
}

TEST_F(HudFrame, TheBannerAreaDropsTwentyEightUnitsWhileTheTickerHoldsAnEntry) {
    touchMetrics();
    frame();
    EXPECT_EQ(hud::tickerOffset, 0);
    g->queueTicker("notice");
    frame();
    EXPECT_EQ(hud::tickerOffset, 28);
}

TEST_F(HudFrame, TheChatInputFollowsTheChatRectAndItsClosingEndsTheTabGrace) {
    touchMetrics();
    g->openChatInput();
    // A fresh tap time has to survive frames as long as the input is open. The first frame after
    // it closes overwrites the time with -100.
    g->hud.lastChatTabTap = g->now;
    frame();
    EXPECT_FLOAT_EQ(g->hud.lastChatTabTap, g->now) << "still open: the grace runs";
    Rect strip;
    {
        UiScaleScope units;
        // The input covers the strip when the chat is folded and the whole box otherwise, so the
        // expected rect is picked from the state the frame left.
        strip = hud::chatFolded ? hud::chatStripRect() : hud::chatBoxRect();
    }
    EXPECT_EQ((Rect{g->social.chatInput.x, g->social.chatInput.y, g->social.chatInput.w, g->social.chatInput.h}),
              strip);
    giveKeys(*g, TextEntry::none);
    frame();
    EXPECT_FLOAT_EQ(g->hud.lastChatTabTap, -100) << "the frame that sees the input closed";
}

// Keeps the attack button's rect in UI units, taken after touchMetrics() so that it belongs to the
// phone layout, and lets each test start a press on its centre.
struct HeldAttack : HudFrame {
    Rect attack;
    void SetUp() override {
        HudFrame::SetUp();
        touchMetrics();
        frame();
        UiScaleScope units;
        attack = hud::attackRect();
    }
    // A finger held on the attack button (pointer at its centre, in view pixels).
    void hold(bool casts) {
        g->control.attackHeld = 1;
        g->control.attackHeldTime = g->now;
        // True makes the held press recast the chosen psionic; false leaves it a plain press that
        // can open the picker.
        g->control.attackPressCasts = casts;
        pointAt(Point{attack.x + attack.w / 2, attack.y + attack.h / 2});
    }
};

TEST_F(HeldAttack, APlainPressHeldHalfASecondOpensThePickerAndDraggingOffEndsIt) {
    hold(false);
    // The limit of 0.5 s is inclusive: 0.49 s leaves the press alone, and 0.01 s more opens the
    // picker and clears the press.
    advance(0.49f);
    frame();
    EXPECT_FALSE(g->hud.attackPickerOpen);
    EXPECT_EQ(g->control.attackHeld, 1);
    advance(0.01f);
    frame();
    EXPECT_TRUE(g->hud.attackPickerOpen);
    EXPECT_EQ(g->control.attackHeld, 0);

    g->hud.attackPickerOpen = false;
    hold(false);
    // The point lies up and left of the button. The full second that follows is past the picker's
    // limit, so only leaving the button can keep the picker closed.
    pointAt(Point{attack.x - 40, attack.y - 40});
    advance(1.0f);
    frame();
    EXPECT_EQ(g->control.attackHeld, 0) << "off the button the press ends at once";
    EXPECT_FALSE(g->hud.attackPickerOpen) << "and nothing opens";
}

TEST_F(HeldAttack, AHeldPsionicRecastsWhenEverythingAllowsAndNeverForKindsSevenAndEight) {
    // Each row spoils one condition of the ready case, so a cast that still goes out points to the
    // check that failed.
    struct Case {
        const char* what;
        int32_t kind;
        std::function<void(Game&)> setUp;
        bool casts;
    } cases[] = {
        {"kind 7", 7, [](Game&) {}, false},
        {"kind 8", 8, [](Game&) {}, false},
        {"short of PP", 3, [](Game& game) { game.items.pp = 4; }, false},
        {"action lock", 3, [](Game& game) { game.actionLockUntil = game.now + 1; }, false},
        {"cast under way", 3, [](Game& game) { game.control.intent.code = IntentCast; }, false},
        {"stunned", 3, [](Game& game) { game.combat.buffs[own][249].end = game.now + 5; }, false},
        {"ready", 3, [](Game&) {}, true},  // last: its cast starts the cooldowns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->combat.psionics.clear();
        g->combat.buffs.clear();
        g->items.pp = 100;
        g->actionLockUntil = 0;
        g->control.intent = Intent{};
        g->combat.attackPsionicId = 12;
        knowPsionic(*g, 12, 1, c.kind, 4, 5);
        // Runs after the reset and after the psionic is made known; run earlier, its change to the
        // points, lock, intent or buffs would be wiped.
        c.setUp(*g);
        // Only packets sent by the coming frame may count, not those of an earlier row.
        link.sent.clear();
        hold(true);
        frame();
        EXPECT_EQ(sentWith(msg::CastRequest).size(), c.casts ? 1u : 0u);
        EXPECT_EQ(g->control.attackHeld, 1) << "the press stays held";
    }
}

// Binds slot 3 to item 500, whose two pieces lie in bag cell 7. The two numbers differ, so a
// request that named the slot in place of the cell would show.
struct HeldSlot : HudFrame {
    Rect slot;
    void SetUp() override {
        HudFrame::SetUp();
        touchMetrics();
        frame();
        UiScaleScope units;
        slot = hud::quickSlotRect(3);
        g->hud.quickSlotItems[3] = 500;
        ItemInfo potion;
        potion.wear = 101;  // a usable item
        g->data.items[500] = potion;
        g->items.bag[7].itemId = 500;
        g->items.bag[7].count = 2;
    }
    void press() {
        g->control.quickSlotPress = 3;
        g->control.quickSlotPressTime = g->now;
        pointAt(Point{slot.x + slot.w / 2, slot.y + slot.h / 2});
    }
    // Only the pointer is lifted; quickSlotPress keeps the slot, and the next frame finds a press
    // without a pointer and settles it.
    void release() { g->control.pressPoint[0] = g->control.pressPoint[1] = -1; }
};

TEST_F(HeldSlot, AReleaseBeforeHalfASecondUsesTheSlotOnce) {
    press();
    frame();
    advance(0.3f);
    frame();
    EXPECT_TRUE(sentWith(msg::UseItemRequest).empty()) << "nothing while held";
    release();
    frame();
    // A second frame after the release must not send again, because the first one cleared
    // quickSlotPress.
    frame();
    const auto used = sentWith(msg::UseItemRequest);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], (Packet{3, 0, msg::UseItemRequest, 7, 0})) << "u16 cell 7";
    EXPECT_EQ(g->control.quickSlotPress, -1);
    EXPECT_EQ(g->control.slotPickerSlot, -1);
}

TEST_F(HeldSlot, AHoldOfHalfASecondOpensThePickerAndUsesNothing) {
    press();
    advance(0.5f);
    frame();
    EXPECT_EQ(g->control.slotPickerSlot, 3);
    EXPECT_EQ(g->control.quickSlotPress, -1);
    // The picker has already used up the press, so letting go afterwards must not use the item as
    // well.
    release();
    frame();
    EXPECT_TRUE(sentWith(msg::UseItemRequest).empty());
}

TEST_F(HeldSlot, ReleasingASlotWhoseItemIsUsedUpMarksTheRefusal) {
    // The slot stays bound to item 500 but no piece is left, so the tap is answered by shaking the
    // slot's rect, given in UI units.
    g->items.bag[7].count = 0;
    press();
    release();
    frame();
    EXPECT_EQ(g->ui.press.shakeRect, slot);
    EXPECT_EQ(g->ui.press.shakeInUnits, 1);
    EXPECT_FLOAT_EQ(g->ui.press.shakeTime, g->now);
}

TEST_F(HudFrame, TheBuffOverflowListClosesInThePcLayoutWithAWindowOrWithNothingOverflowing) {
    // Only the touch row keeps the list open; the other three each add a single reason to close
    // it.
    struct Case {
        const char* what;
        bool pc;
        bool window;
        size_t chips;
        bool stays;
    } cases[] = {{"touch", false, false, 3, true},
                 {"pc", true, false, 3, false},
                 {"window", false, true, 3, false},
                 {"empty", false, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pc) pcMetrics();
        else touchMetrics();
        g->items.inventoryWindow.open = c.window;
        // Timed buffs of known psionics, more than the chip row holds when chips > 0.
        g->combat.buffs.clear();
        g->data.psiRows.clear();
        // Fills the chip row and adds c.chips more: 3 gives three buffs beyond the row. The row's
        // capacity is asked for after the metrics are set, so it is that of the layout under test.
        const int32_t n = c.chips == 0 ? 0 : hud::buffChipCount() + static_cast<int32_t>(c.chips);
        for (int32_t i = 0; i < n; ++i) {
            g->data.psiRows.push_back(PsiRow{100 + i, 0, 1, 5, 1, ""});
            // Each buff has its own id with a matching psionic row, and ends 600 s from now, so
            // none runs out during the frame.
            g->combat.buffs[g->ownId][100 + i] = BuffTimes{g->now, g->now + 600};
        }
        g->hud.buffOverflowOpen = true;
        frame();
        EXPECT_EQ(g->hud.buffOverflowOpen, c.stays);
        if (c.stays) {
            EXPECT_GE(hud::buffOverflow.size(), c.chips);
        }
    }
    g->combat.buffs.clear();
    // This list is a global and outlives the game object, so it is emptied here for the tests that
    // follow.
    hud::buffOverflow.clear();
}

}  // namespace
}  // namespace kovrane::test
