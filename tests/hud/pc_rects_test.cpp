#include "hud/HudRects.h"
#include "tests/hud/hud_support.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

struct PcRects : HudGeometryTest {
    void SetUp() override {
        HudGeometryTest::SetUp();
        pcLayout = 1;
        HudLayout::setProfile(2);
    }
    static void pc(int32_t h) { metrics(1920 * h / 1080, h, 48, 1.0f); }
};

TEST_F(PcRects, FullHdIsTheDesignItself) {
    pc(1080);  // SL 48, SR 1872, W/2 960
    struct Case {
        const char* what;
        Rect got, want;
    };
    const Case cases[] = {
        {"plate", hud::pcPlateRect(), {60, 12, 325, 125}},
        {"minimap", hud::pcMinimapRect(), {48 + 349, 12, 180, 180}},
        {"chip 0", hud::pcBuffChipRect(0), {48 + 541, 16, 64, 78}},
        {"chip 7", hud::pcBuffChipRect(7), {48 + 12 + 325 + 12 + 180 + 12 + 128, 94, 64, 78}},
        {"party 1", hud::pcPartyRowRect(1), {73, 250 + 68, 253, 61}},
        {"menu 0", hud::pcMenuButtonRect(0), {1872 - 490, 14, 58, 58}},
        {"menu 6", hud::pcMenuButtonRect(6), {1872 - 88, 14, 58, 58}},
        {"quick 2", hud::pcQuickMenuRect(2), {1808, 122 + 168, 58, 58}},
        {"attack", hud::pcAttackRect(), {1872 - 120, 860, 100, 100}},
        {"skill 0", hud::pcSkillRect(0), {1872 - 536, 875, 70, 70}},
        {"skill 7 = 4", hud::pcSkillRect(7), {1872 + 328 - 536, 875, 70, 70}},
        {"sys 0", hud::pcSysRect(0), {1872 + 142 - 525, 990, 52, 52}},
        {"sys -2 = 0", hud::pcSysRect(-2), {1872 + 142 - 525, 990, 52, 52}},
        {"talk", hud::pcTalkRect(), {1872 - 132, 758, 80, 80}},
        {"slot 3", hud::pcQuickSlotRect(3), {960 + 7, 994, 56, 56}},
        {"slot -1 = 0", hud::pcQuickSlotRect(-1), {757, 994, 56, 56}},
        {"slot 9 = 5", hud::pcQuickSlotRect(9), {757 + 350, 994, 56, 56}},
        {"banner", hud::pcBannerRect(), {741, 70, 438, 30}},
        // centred over the slot row: (757 + 1107 + 56 - 440) / 2; above it by 6 + h + 6
        {"chat folded", hud::pcChatLogRect(true), {740, 994 - 6 - 51 - 6, 440, 51}},
        {"chat open", hud::pcChatLogRect(false), {740, 994 - 6 - 170 - 6, 440, 170}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(hud::pcNoticeLeftBound(), 48 + 12 + 325 + 12 + 180 + 12 + 256 + 64 + 10);
    EXPECT_EQ(hud::pcNoticeRightBound(), 1872 - 446);
}

TEST_F(PcRects, SmallScreensRoundEachTermAndKeepThePlateReadable) {
    struct Case {
        int32_t h;
        Rect plate;
        Rect chip5;
        Rect attack;
    };
    const Case cases[] = {
        // k = 0.5926: R(325) = 193, 193 * 72 / 186 = 74; chips: R(12) + R(180) + R(12) = 7 + 107 + 7
        {640, {48 + 7, 7, 193, 74}, {48 + 7 + 193 + 7 + 107 + 7, 9 + 46, 38, 46}, {0, 640 - 130, 59, 59}},
        // k = 0.4444: R(325) = 144 is below the floor of 176, and the height follows the width
        {480, {48 + 5, 5, 176, 68}, {48 + 5 + 176 + 5 + 80 + 5, 7 + 35, 28, 35}, {0, 480 - 98, 44, 44}},
    };
    for (const Case& c : cases) {
        pc(c.h);
        EXPECT_EQ(hud::pcPlateRect(), c.plate) << c.h;
        // Chip 5 starts the second row under chip 0.
        EXPECT_EQ(hud::pcBuffChipRect(5), c.chip5) << c.h;
        EXPECT_EQ(hud::pcBuffChipRect(5).x, hud::pcBuffChipRect(0).x) << c.h;
        Rect attack = hud::pcAttackRect();
        attack.x = 0;  // the width changes with the height: only the terms matter here
        EXPECT_EQ(attack, c.attack) << c.h;
    }
}

TEST_F(PcRects, ChatLogFollowsThePlacedSlotsAndStaysInTheSafeArea) {
    pc(1080);
    // The quick slots moved to the screen's centre, 100 above the bottom: the strip goes with them.
    HudPlacement& p = HudLayout::placement(2, static_cast<int32_t>(HudPiece::qslots));
    p.moved = true;
    p.ax = 1;
    p.ay = 2;
    p.y = -100;
    EXPECT_EQ(hud::quickSlotRect(0), (Rect{932, 1066 - 56 - 100, 56, 56}));
    EXPECT_EQ(hud::pcChatLogRect(true), (Rect{(932 + 1282 + 56 - 440) / 2, 910 - 63, 440, 51}));
    // While a default is computed the slots' defaults count.
    {
        HudLayout::DefaultsScope defaults;
        EXPECT_EQ(hud::pcChatLogRect(true), (Rect{740, 931, 440, 51}));
    }
    // Gone slots: the strip keeps the default row's place.
    p.gone = true;
    EXPECT_EQ(hud::pcChatLogRect(true), (Rect{740, 931, 440, 51}));

    // A safe area narrower than the strip: as wide as the safe area, on its left edge.
    HudLayout::reset();
    metrics(400, 1080, 0, 1.0f);
    ScreenMetrics::safeLeft = 60;
    EXPECT_EQ(hud::pcChatLogRect(true), (Rect{60, 931, 340, 51}));
    // A row far right of a wide safe area: the right bound wins.
    metrics(1920, 1080, 0, 1.0f);
    ScreenMetrics::safeRight = 1400;  // SR 520, the slots' centre at 960
    EXPECT_EQ(hud::pcChatLogRect(true).x, 520 - 440);
    // A screen too short for the strip: it stays below the top inset.
    metrics(1920, 20, 0, 1.0f);
    EXPECT_EQ(hud::pcChatLogRect(false).y, topInset());
}

}  // namespace
}  // namespace kovrane::test
