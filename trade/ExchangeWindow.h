#pragma once
// The exchange window's frame: the safe-area layout every exchange and legion storage window shares,
// the header's place line, the tabs and the close button. Plain functions; the drawer and the click
// dispatch are members of Game (trade/ExchangeWindow.cpp).

#include "trade/ExchangeState.h"
#include "ui/Rect.h"

#include <cstdint>
#include <string>

namespace kovrane {

// L and R: the safe area's edges; C: the width between the two 28-unit margins; W: the view width.
struct ExchangeFrame {
    int32_t L = 0, R = 0, C = 0, W = 0;
};
ExchangeFrame exchangeFrame(int32_t safeLeft, int32_t safeRight, int32_t viewWidth);
ExchangeFrame exchangeFrame();  // from the current screen metrics

Rect exchangeWindowRect(const ExchangeFrame& f);   // the whole safe width, 624 high, 8 below the top
Rect exchangeTabRect(const ExchangeFrame& f, int32_t tab);  // 0 buy, 1 sell, 2 settlement box
Rect exchangeCloseRect(const ExchangeFrame& f);

// The header's line about the place: who holds it, its tax and the tax gathered so far.
std::string exchangePlaceLine(const ExchangeState& ex, const std::string& fortressName, bool chinese);
// A tab's label with its counts.
std::string exchangeTabLabel(const ExchangeState& ex, int32_t tab, bool chinese);

}  // namespace kovrane
