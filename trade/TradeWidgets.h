#pragma once
// Pieces the exchange, legion storage and friend invitation windows share: their palette, the
// right-aligned text, the step buttons and the two number keypads. Plain data and functions; the
// drawers that need a window are members of Game.

#include "ui/Widgets.h"

#include <cstdint>
#include <string>

namespace kovrane {

struct Assets;

namespace tradecolour {
inline constexpr uint32_t gold = textGold, paleBlue = textPaleBlue, grey = textGrey,
                          red = textRed, green = textGreen, white = textWhite;
}  // namespace tradecolour

// Draws the text with its right end at rightX (shadow on) and returns its width.
int32_t drawTextRightAligned(Assets& assets, const std::string& text, int32_t rightX, int32_t y, uint32_t colour,
                             int32_t size);

// The step buttons "-10", "-1", "+1", "+10": label and step of button 0..3.
inline constexpr int32_t tradeSteps[4] = {-10, -1, 1, 10};
const char* tradeStepLabel(int32_t button);
// value + step clamped to 1..maximum (1 when the maximum is below 1).
int32_t tradeStep(int32_t value, int32_t step, int32_t maximum);
// A stepper shows only for a maximum of at least 2.
inline bool tradeStepperShown(int32_t maximum) { return maximum >= 2; }

// The two 3 x 4 keypads, keys 0..11 row by row: 0..8 the digits 1..9, 9 "all" (money) or "000" (price),
// 10 the digit 0, 11 delete (money: the last digit; price: the whole price).
enum class TradeKeypad { money, price };
inline constexpr int32_t keypadSpecial = 9, keypadZero = 10, keypadDelete = 11;
std::string tradeKeypadLabel(TradeKeypad pad, int32_t key, bool chinese);

}  // namespace kovrane
