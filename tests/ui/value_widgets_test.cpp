#include "core/Game.h"
#include "tests/support/Harness.h"
#include "ui/ValueWidgets.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace kovrane::test {
namespace {

TEST(NumberFormat, ThousandsSeparatorsAndSigns) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {1000000, "1,000,000"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {100000, "100,000"},
        {INT32_MAX, "2,147,483,647"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(MoneyCountUp, EasedStepsOverSixTenthsOfASecond) {
    struct Case {
        int64_t from, to;
        float d;
        int64_t shown;
    } cases[] = {
        {1000, 2000, 0.02f, 1000},  // t = 0
        {1000, 2000, 0.3f, 1875},   // t = 0.5, e = 0.875
        {1000, 2000, 0.155f, 1578},  // t = 0.25, e = 0.578125
        {1000, 2000, 0.59f, 2000},  // t = 0.95, e = 0.999875 -> 999.875 rounds to 1000
        {1000, 2000, 0.6f, 5},      // over: the settled value
        {1000, 2000, -0.1f, 5},     // a clock before the change: settled
        {2000, 1000, 0.3f, 1125},   // counting down
        {0, 4, 0.031f, 1},           // t = 0.05: e = 0.142625 * 4 = 0.5705 -> 1
        {0, 2, 0.185f, 1},           // t = 0.3: e = 0.657 * 2 = 1.314 -> 1
        {0, 1, 0.065f, 0},           // t = 0.1: 0.271 -> 0
        {INT64_MIN / 2, INT64_MAX / 2, 0.0f, INT64_MIN / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countUpValue(c.from, c.to, c.d, 5), c.shown) << c.from << "->" << c.to << " at " << c.d;
}

TEST(MoneyCountUp, HalvesRoundToEven) {
    // t = 0.5 (d = 0.3): e = 0.875; 0.875 * 4 = 3.5 -> 4, 0.875 * 12 = 10.5 -> 10.
    EXPECT_EQ(countUpValue(0, 4, 0.3f, -1), 4);
    EXPECT_EQ(countUpValue(0, 12, 0.3f, -1), 10);
}

TEST(MoneyCountUp, PulseSteps) {
    struct Case {
        float d, pulse;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {0.3f, 0.75f}, {0.6f, 0.5f}, {0.9f, 0.25f}, {1.0f, 0.0f}, {-0.5f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(moneyPulse(c.d), c.pulse) << c.d;
}

TEST(QuantityStepper, ButtonLayout) {
    auto b = stepperButtons({100, 20, 240, 40});
    EXPECT_EQ(b[0], (Rect{100, 20, 44, 40}));
    EXPECT_EQ(b[1], (Rect{148, 20, 44, 40}));
    EXPECT_EQ(b[2], (Rect{244, 20, 44, 40}));
    EXPECT_EQ(b[3], (Rect{292, 20, 44, 40}));
    b = stepperButtons({0, 0, 300, 40});
    EXPECT_EQ(b[0].x, 0);
    EXPECT_EQ(b[1].x, 50);
    EXPECT_EQ(b[2].x, 200);
    EXPECT_EQ(b[3].x, 250);
    EXPECT_EQ(b[3].w, 46);
}

TEST(QuantityStepper, StepsAndClamps) {
    struct Case {
        int32_t quantity, button, maximum;
        bool hundred;
        int32_t result;
    } cases[] = {
        {5, 0, 50, false, 1}, {15, 0, 50, false, 5}, {5, 1, 50, false, 4}, {1, 1, 50, false, 1},
        {5, 2, 50, false, 6}, {50, 2, 50, false, 50}, {5, 3, 50, false, 15}, {45, 3, 50, false, 50},
        {5, 3, 40, true, 40}, {5, 3, 500, true, 100}, {1, 2, 0, false, 1}, {1, 3, 1, false, 1},
        {1, 2, -5, false, 1}, {INT32_MAX, 2, INT32_MAX, false, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepQuantity(c.quantity, c.button, c.maximum, c.hundred), c.result)
            << c.quantity << " button " << c.button << " max " << c.maximum;
    EXPECT_STREQ(stepperLabel(3, true), "100");
    EXPECT_STREQ(stepperLabel(3, false), "+10");
    EXPECT_STREQ(stepperLabel(0, true), "-10");
}

TEST(DoubleTap, SameIndexWithin300MsAndAThirdTapStartsAgain) {
    DrivenClock clock;
    clock.advanceMs(10000);
    auto g = std::make_unique<Game>();
    EXPECT_FALSE(g->isDoubleTap(3));
    clock.advanceMs(300);
    EXPECT_TRUE(g->isDoubleTap(3));
    clock.advanceMs(100);
    EXPECT_FALSE(g->isDoubleTap(3)) << "a third tap starts again";
    clock.advanceMs(301);
    EXPECT_FALSE(g->isDoubleTap(3)) << "too slow";
    clock.advanceMs(50);
    EXPECT_FALSE(g->isDoubleTap(4)) << "another index";
    clock.advanceMs(50);
    EXPECT_TRUE(g->isDoubleTap(4));
}

TEST(TitleFit, ShrinksToSixteenThenFifteen) {
    auto width = [](int32_t size) { return size * 10; };
    EXPECT_EQ(fitTitleSize(24, 300, width), 24);
    EXPECT_EQ(fitTitleSize(24, 200, width), 20);
    EXPECT_EQ(fitTitleSize(21, 160, width), 16);
    EXPECT_EQ(fitTitleSize(21, 159, width), 15);
}

}  // namespace
}  // namespace kovrane::test
