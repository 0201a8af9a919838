// The HUD's compact number and remaining-time texts, the hidden mark and the safe-area clamp.

#include "hud/HudWidgets.h"
#include "tests/ui/frame_support.h"
#include "ui/Metrics.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

// Runs tables of inputs through the number and time formatters, the rect helpers and the safe-area
// clamp, and compares each result with a value worked out by hand. The three text tests share
// FormatCase, a value with its expected Korean and Chinese text, and pass language 0 or 1 to the
// formatter to pick one of them. The clamp test has its own table, because its results also depend
// on the global ScreenMetrics values it sets first.
struct FormatCase {
    int64_t value;
    const char* korean;
    const char* chinese;
};

TEST(HudFormats, CompactNumber) {
    // From 10000 up the value is divided by 10000 and rounded to one decimal, and a zero decimal
    // is dropped: 19999 gives 1.9999, so 2.0, shown as 2. Negative values read as 0.
    const FormatCase cases[] = {
        {0, "0", "0"},          {9999, "9999", "9999"},     {10000, "1만", "1万"},
        {12345, "1.2만", "1.2万"}, {19999, "2만", "2万"},        {250000, "25만", "25万"},
        {-5, "0", "0"},         {2147483647, "214748.4만", "214748.4万"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(hud::compactNumber(c.value, 0), c.korean) << c.value;
        EXPECT_EQ(hud::compactNumber(c.value, 1), c.chinese) << c.value;
        EXPECT_EQ(hud::compactNumber(c.value, 2), c.korean) << "only language 1 is Chinese";
    }
}

TEST(HudFormats, RemainingTimeOneUnit) {
    // Only the largest unit that fits is shown, cut off and never rounded up: 3599 s stays 59
    // minutes, and 200000 / 86400 = 2.3 gives 2 days.
    const FormatCase cases[] = {
        {-3, "0초", "0秒"},     {0, "0초", "0秒"},       {59, "59초", "59秒"},     {60, "1분", "1分"},
        {3599, "59분", "59分"}, {3600, "1시간", "1时"},  {86399, "23시간", "23时"}, {86400, "1일", "1天"},
        {200000, "2일", "2天"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(hud::remainingTime(c.value, 0), c.korean) << c.value;
        EXPECT_EQ(hud::remainingTime(c.value, 1), c.chinese) << c.value;
    }
}

TEST(HudFormats, RemainingTimeTwoUnits) {
    // The second unit is written even when it is 0, but below one minute the seconds stand alone.
    // 3659 s is 1 hour 0 minutes, with the 59 s dropped.
    const FormatCase cases[] = {
        {86400 + 3600 + 60 + 1, "1일 1시간", "1天1小时"},  // minutes and seconds dropped
        {86400, "1일 0시간", "1天0小时"},
        {3660, "1시간 1분", "1小时1分"},
        {3600 + 59, "1시간 0분", "1小时0分"},
        {61, "1분 1초", "1分1秒"},
        {60, "1분 0초", "1分0秒"},
        {59, "59초", "59秒"},
        {0, "0초", "0秒"},
        {-7, "0초", "0秒"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(hud::remainingTimeTwoUnits(c.value, 0), c.korean) << c.value;
        EXPECT_EQ(hud::remainingTimeTwoUnits(c.value, 1), c.chinese) << c.value;
    }
}

TEST(HudFormats, HiddenMarkAndEqualRects) {
    EXPECT_TRUE(isHiddenPoint(Rect{-10000, -10000, 0, 0}));
    // One coordinate at -9000 or below is enough to hide; -8999 still counts as visible.
    EXPECT_TRUE(isHiddenPoint(Rect{5, -9000, 10, 10}));
    EXPECT_TRUE(isHiddenPoint(Point{-9000, 5}));
    EXPECT_FALSE(isHiddenPoint(Rect{-8999, -8999, 10, 10}));
    EXPECT_FALSE(isHiddenPoint(Point{0, 0}));
    EXPECT_TRUE(rectsEqual(Rect{1, 2, 3, 4}, Rect{1, 2, 3, 4}));
    // Each rect differs in a single field, so a comparison that skipped one would fail here.
    for (Rect other : {Rect{0, 2, 3, 4}, Rect{1, 0, 3, 4}, Rect{1, 2, 0, 4}, Rect{1, 2, 3, 0}})
        EXPECT_FALSE(rectsEqual(Rect{1, 2, 3, 4}, other));
}

TEST(HudFormats, SafeAreaClamp) {
    test::MetricsGuard guard;
    ScreenMetrics::width = 800;
    ScreenMetrics::height = 480;
    ScreenMetrics::safeLeft = 30;
    ScreenMetrics::safeRight = 40;
    struct Case {
        float scale;
        Rect in;
        int32_t margin;
        Rect out;
        const char* why;
    } cases[] = {
        {1.0f, {100, 100, 50, 50}, 0, {100, 100, 50, 50}, "inside: unchanged"},
        {1.0f, {10, 100, 50, 50}, 0, {30, 100, 50, 50}, "left inset"},
        {1.0f, {740, 100, 50, 50}, 0, {710, 100, 50, 50}, "right inset: 800 - 40 - 50"},
        {1.0f, {10, 100, 760, 50}, 0, {0, 100, 760, 50}, "wider than the safe area: the right edge wins"},
        {1.0f, {100, 2, 50, 50}, 0, {100, 8, 50, 50}, "top: ceil(8 / 1)"},
        {2.0f, {100, 2, 50, 50}, 0, {100, 4, 50, 50}, "top: ceil(8 / 2)"},
        {1.32f, {100, 2, 50, 50}, 0, {100, 7, 50, 50}, "top: ceil(8 / 1.32)"},
        {1.0f, {100, 450, 50, 50}, 0, {100, 416, 50, 50}, "bottom: 480 - 14 - 50"},
        {1.0f, {100, 400, 50, 50}, 20, {100, 396, 50, 50}, "the margin stays free above the bottom"},
        {1.32f, {100, 450, 50, 50}, 0, {100, 419, 50, 50}, "bottom: 480 - ceil(14 / 1.32) - 50"},
        {1.0f, {100, 0, 50, 500}, 0, {100, -34, 50, 500}, "taller than the screen: the bottom wins"},
        {1.0f, {-10000, -10000, 0, 0}, 0, {-10000, -10000, 0, 0}, "hidden: untouched"},
        {1.0f, {5, -9500, 50, 50}, 0, {5, -9500, 50, 50}, "hidden by y: untouched"},
        {1.0f, {5, 2, 0, 50}, 0, {5, 2, 0, 50}, "no width: untouched"},
    };
    for (const Case& c : cases) {
        // Only the fixed gaps 8 and 14 are divided by the scale; the height stays 480.
        ScreenMetrics::uiScale = c.scale;
        Rect r = c.in;
        hud::clampIntoSafeArea(r, c.margin);
        EXPECT_EQ(r, c.out) << c.why;
    }
}

}  // namespace
}  // namespace kovrane
