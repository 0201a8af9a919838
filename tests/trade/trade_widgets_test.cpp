/*
 * Checks the small controls the trade windows share: the count stepper's clamping and labels, and
 * the key labels of the money and price keypads.
 */
#include "trade/TradeWidgets.h"

#include <gtest/gtest.h>

#include <climits>

namespace kovrane {
namespace {

TEST(TradeWidgets, StepsClampBetweenOneAndTheMaximum) {
    // A maximum below 1 still gives 1, so the lower bound wins: 3 + 10 with maximum 0 is 1. The
    // INT_MAX and INT_MIN rows would overflow if value and step were added as plain ints before
    // clamping.
    struct Case { int32_t value, step, maximum, expected; };
    const Case cases[] = {
        {1, -10, 50, 1},   {5, -1, 50, 4},  {49, 10, 50, 50}, {50, 1, 50, 50},
        {3, 10, 0, 1},     {3, 1, -5, 1},   {INT_MAX, 10, INT_MAX, INT_MAX}, {INT_MIN + 5, -10, 9, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tradeStep(c.value, c.step, c.maximum), c.expected) << c.value << " " << c.step << " " << c.maximum;
    EXPECT_FALSE(tradeStepperShown(1));
    EXPECT_TRUE(tradeStepperShown(2));
    EXPECT_STREQ(tradeStepLabel(0), "-10");
    EXPECT_STREQ(tradeStepLabel(3), "+10");
}

TEST(TradeWidgets, KeypadsDifferOnlyInTheirSpecialAndDeleteKeys) {
    // Digit keys count from 0, so the label is the index plus one; an index past the last key
    // gives an empty label.
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::money, 0, false), "1");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::price, 8, true), "9");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::money, keypadSpecial, false), "전부");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::money, keypadSpecial, true), "全部");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::price, keypadSpecial, true), "000");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::price, keypadZero, false), "0");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::money, keypadDelete, false), "지우기");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::price, keypadDelete, true), "删除");
    EXPECT_EQ(tradeKeypadLabel(TradeKeypad::price, 12, true), "");
}

}  // namespace
}  // namespace kovrane
