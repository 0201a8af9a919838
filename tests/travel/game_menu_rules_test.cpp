// The game menu's plain rules: the UI size arithmetic, the slider rows, the switch rows' places and labels, the
// language start order and cycle, the label shrinking and the setting requests byte for byte.

#include "core/Language.h"
#include "travel/GameMenuRules.h"

#include <gtest/gtest.h>

#include <set>

namespace kovrane::test {
namespace {

// Edges that only touch don't count as overlap: rows stacked 54 apart with a height of 54 share an
// edge and must pass.
bool menuRectsOverlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

TEST(GameMenuRules, UiSizeStepsRoundToFiveHundredthsInsideTheAllowedRange) {
    struct Case {
        const char* what;
        float factor, delta, min, max, want;
    } cases[] = {
        {"plus from 1.00", 1.00f, 0.05f, 0.8f, 1.3f, 1.05f},
        {"minus from 1.00", 1.00f, -0.05f, 0.8f, 1.3f, 0.95f},
        {"plus from 1.10 with a maximum of 1.12", 1.10f, 0.05f, 0.8f, 1.12f, 1.12f},
        {"plus at the top", 1.30f, 0.05f, 0.8f, 1.3f, 1.30f},
        {"minus at the bottom", 0.80f, -0.05f, 0.8f, 1.3f, 0.80f},
        {"a dragged 1.02 steps to a multiple", 1.02f, 0.05f, 0.8f, 1.3f, 1.05f},
        {"clamped before the step", 1.50f, -0.05f, 0.8f, 1.2f, 1.15f},
        {"minimum above 0.8", 0.85f, -0.05f, 0.9f, 1.3f, 0.90f},
    };
    for (const Case& c : cases) EXPECT_NEAR(uiFactorStep(c.factor, c.delta, c.min, c.max), c.want, 1e-5f) << c.what;
}

// The bar is 190 units long, from 330 to 520, and covers 0.8 to 1.3. At 368 the press is 38 / 190
// = 0.2 along, which gives 0.8 + 0.2 x 0.5 = 0.90.
TEST(GameMenuRules, UiSizeBarPressGivesHundredthsBetweenItsEnds) {
    struct Case {
        const char* what;
        int32_t x;
        float min, max, want;
    } cases[] = {
        {"left end", 330, 0.8f, 1.3f, 0.80f},
        {"left of the bar", 300, 0.8f, 1.3f, 0.80f},
        {"right end", 520, 0.8f, 1.3f, 1.30f},
        {"right of the bar", 560, 0.8f, 1.3f, 1.30f},
        {"middle", 425, 0.8f, 1.3f, 1.05f},
        {"a fifth", 368, 0.8f, 1.3f, 0.90f},
        {"right end, maximum 1.12", 520, 0.8f, 1.12f, 1.12f},
        {"left end, minimum 0.9", 330, 0.9f, 1.3f, 0.90f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(uiFactorFromSlider(c.x, 0, c.min, c.max), c.want, 1e-5f) << c.what;
        // The menu shifts sideways with the view width, so moving the press and X0 by the same
        // amount must leave the factor unchanged.
        EXPECT_NEAR(uiFactorFromSlider(c.x - 88, -88, c.min, c.max), c.want, 1e-5f) << c.what << ", X0 -88";
    }
}

// Fractions and limit offsets are measured over the full 0.8 to 1.3, whatever range is currently
// allowed. The knob and the darkened parts therefore share one scale.
TEST(GameMenuRules, UiSizeBarFractionAndDarkenedLimits) {
    EXPECT_FLOAT_EQ(uiBarFraction(0.8f), 0.0f);
    EXPECT_NEAR(uiBarFraction(1.3f), 1.0f, 1e-6f);
    EXPECT_NEAR(uiBarFraction(1.05f), 0.5f, 1e-6f);
    EXPECT_EQ(uiBarLimitOffset(1.12f), 122) << "lround(0.32 x 190 / 0.49999994)";
    // 0.1 / 0.5 x 190 = 38, so with a minimum of 0.9 the first 38 units of the bar lie outside the
    // range.
    EXPECT_EQ(uiBarLimitOffset(0.9f), 38);
    EXPECT_EQ(uiBarLimitOffset(1.3f), 190);
    EXPECT_EQ(uiBarLimitOffset(0.8f), 0);
}

// Part 0 is minus, 1 is plus and 2 is the bar. A bar press takes its value from x alone and
// ignores the old one, and presses slightly outside it, at 326 or 523, count as its ends.
// Brightness passes 0.3 as its lowest value, so 0.35 less 0.1 stops there; the sound rows go down
// to 0.
TEST(GameMenuRules, SliderRowsStepByTenthsAndClampToTheirLowest) {
    struct Case {
        const char* what;
        float value;
        int32_t part, x;
        float low, want;
    } cases[] = {
        {"brightness minus stops at 0.3", 0.35f, 0, 0, 0.3f, 0.3f},
        {"brightness minus at 0.3", 0.3f, 0, 0, 0.3f, 0.3f},
        {"brightness bar's left end", 0.8f, 2, 326, 0.3f, 0.3f},
        {"music minus to 0", 0.05f, 0, 0, 0.0f, 0.0f},
        {"sound bar's left end", 0.5f, 2, 326, 0.0f, 0.0f},
        {"plus stops at 1", 0.95f, 1, 0, 0.0f, 1.0f},
        {"plus", 0.4f, 1, 0, 0.0f, 0.5f},
        {"bar middle", 0.0f, 2, 425, 0.0f, 0.5f},
        {"bar's right end", 0.0f, 2, 523, 0.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(sliderClickValue(c.value, c.part, c.x, 0, c.low), c.want, 1e-5f) << c.what;
}

// Rows 0 to 4 fill the left column from y 338, rows 5 to 10 the right one from y 68, each 54 below
// the last: row 4 is at 338 + 4 x 54 = 554. Row 10 ends at 392, which leaves 8 units before the
// language button at 400.
TEST(GameMenuRules, SwitchRowsTwoColumnsInsideTheWindow) {
    const Rect window{170, 0, 805, 640};  // X0 0
    struct Case {
        int32_t row;
        Rect want;
    } cases[] = {
        {0, {190, 338, 386, 54}}, {4, {190, 554, 386, 54}},  {5, {588, 68, 367, 54}},
        {9, {588, 284, 367, 54}}, {10, {588, 338, 367, 54}},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsRowRect(window, c.row), c.want) << "row " << c.row;
    // No two rows overlap, and every one lies inside the window and clear of the language button.
    const Rect language{588, 400, 367, 54};
    for (int32_t a = 0; a < 11; ++a) {
        const Rect r = settingsRowRect(window, a);
        EXPECT_TRUE(r.x >= window.x && r.x + r.w <= window.x + window.w && r.y + r.h <= window.h) << a;
        EXPECT_FALSE(menuRectsOverlap(r, language)) << a;
        // Starting at a + 1 compares each pair once and never a row with itself.
        for (int32_t b = a + 1; b < 11; ++b) EXPECT_FALSE(menuRectsOverlap(r, settingsRowRect(window, b))) << a << " " << b;
    }
    // Columns are placed relative to the window: 82 + 418 = 500 here, as 170 + 418 = 588 above.
    EXPECT_EQ(settingsRowRect(Rect{82, 0, 805, 640}, 5), (Rect{500, 68, 367, 54})) << "X0 -88: the 960 view";
}

// Kinds 0 to 4 match the indexes into the options' toggles, as the click tests show for rows 5 to
// 9; negative kinds are switches kept elsewhere. The order is fixed here because clicks and places
// go by row number.
TEST(GameMenuRules, SwitchTableKindsAndLabels) {
    const int32_t kinds[11] = {-3, -4, -1, -2, -5, 0, 1, 2, 3, 4, -6};
    std::set<int32_t> seen;
    for (size_t i = 0; i < settingsRows.size(); ++i) {
        EXPECT_EQ(settingsRows[i].kind, kinds[i]) << i;
        EXPECT_EQ(settingsRows[i].column, i < 5 ? 0 : 1) << i;
        seen.insert(settingsRows[i].kind);
    }
    // The set drops duplicates, so a size of 11 means that no two rows share a kind.
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_STREQ(settingsRows[3].ko, "모바일 데이터로 그림 받기");
    EXPECT_STREQ(settingsRows[3].zh, "用流量下载图片");
    EXPECT_STREQ(settingsRows[8].ko, "거래·선물 받기");
    EXPECT_STREQ(settingsRows[8].zh, "允许交易");
    EXPECT_STREQ(settingsRows[10].zh, "显示我的装备");
}

// Results are 0 Korean, 1 Simplified and 2 Traditional Chinese. Only the exact code "zh" leads to
// Chinese, with TW, HK and MO choosing Traditional; a missing country means Simplified, and an
// unknown or missing language falls back to Korean.
TEST(GameMenuRules, LanguageOfTheFirstLocale) {
    struct Case {
        const char *language, *country;
        int32_t want;
    } cases[] = {
        {"zh", "TW", 2}, {"zh", "HK", 2}, {"zh", "MO", 2}, {"zh", "SG", 1}, {"zh", "CN", 1},
        {"zh", nullptr, 1}, {"ko", "KR", 0}, {"en", "US", 0}, {"zho", "TW", 0}, {nullptr, nullptr, 0},
        {"zh", "tw", 1},  // the country exactly as the system names it
    };
    for (const Case& c : cases)
        EXPECT_EQ(languageFromLocale(c.language, c.country), c.want)
            << (c.language ? c.language : "none") << "-" << (c.country ? c.country : "none");
}

// The arguments are the option, the saved choice and the locale's language. Unset is -1, not 0,
// because 0 is Korean and a real choice.
TEST(GameMenuRules, StartOrderOptionThenSavedThenLocale) {
    EXPECT_EQ(startLanguage(-1, -1, 2), 2) << "only the locale";
    EXPECT_EQ(startLanguage(-1, 1, 2), 1) << "the saved choice wins over the locale";
    EXPECT_EQ(startLanguage(0, 1, 2), 0) << "-lang wins over everything";
    EXPECT_EQ(startLanguage(2, -1, 0), 2);
    EXPECT_EQ(startLanguage(-1, 0, 1), 0) << "a saved Korean is a choice";
}

// The label names the language the next press selects, so it is read before the code moves on. The
// fourth pass repeats the first and shows that the cycle closes.
TEST(GameMenuRules, LanguageButtonCyclesAndNamesTheNext) {
    int32_t code = 0;
    const char* labels[] = {"简体中文", "繁體中文", "한국어", "简体中文"};
    const int32_t next[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(languageButtonLabel(code), labels[i]) << i;
        code = nextLanguage(code);
        EXPECT_EQ(code, next[i]) << i;
    }
}

TEST(GameMenuRules, SwitchLabelShrinksTo14ThenTakes13) {
    // Text width is simulated as 10 units per size, so a limit of 155 rejects 18, 17 and 16 (160
    // wide) and accepts 15 (150).
    const auto tenPerSize = [](int32_t size) { return 10 * size; };
    EXPECT_EQ(switchLabelSize(tenPerSize, 1000), 18);
    EXPECT_EQ(switchLabelSize(tenPerSize, 180), 18) << "exactly fitting fits";
    EXPECT_EQ(switchLabelSize(tenPerSize, 155), 15);
    EXPECT_EQ(switchLabelSize(tenPerSize, 140), 14);
    EXPECT_EQ(switchLabelSize(tenPerSize, 139), 13) << "13 even when it does not fit either";
    EXPECT_EQ(switchLabelSize(tenPerSize, 10), 13) << "never below 13";
}

// The first two bytes hold the count of bytes after them, low byte first: 4 for the chat setting,
// 3 for the trade one. The third byte is the message type. The last trade byte is 1 for refusing,
// so it runs opposite to the menu's switch, where on means allowed.
TEST(GameMenuRules, SettingRequestsByteForByte) {
    EXPECT_EQ(chatSettingRequest(11), (Packet{0x04, 0x00, 11, 0x00, 0x00, 11}));
    EXPECT_EQ(chatSettingRequest(16), (Packet{0x04, 0x00, 11, 0x00, 0x00, 16}));
    EXPECT_EQ(tradeRefusalRequest(true), (Packet{0x03, 0x00, 42, 22, 1}));
    EXPECT_EQ(tradeRefusalRequest(false), (Packet{0x03, 0x00, 42, 22, 0}));
}

}  // namespace
}  // namespace kovrane::test
