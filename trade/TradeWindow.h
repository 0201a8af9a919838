#pragma once
// The trade window and the trade request popup: their places, the amount row and the counts they show, as
// plain functions of the view width and the trade state, so the drawers, the tap handlers and the tests
// share one rect per element. The window sits at the left edge with the bag at the right; the popup is
// centred on the 1136-wide design and laid out in UI units, as the world tap that answers it.

#include "net/Packet.h"
#include "net/Records.h"
#include "items/ItemTypes.h"
#include "trade/TradeWindows.h"
#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace kovrane {

inline constexpr int32_t dealOfferCells = 18;   // per side, 6 a row
inline constexpr int32_t dealBagVisible = 24;   // 4 rows of 6 take taps
inline constexpr int32_t dealPartnerCellBase = 100;  // selectedTradeCell of partner offer i

Rect dealWindowRect();
Rect dealCloseRect();
Rect dealConfirmRect();
Rect dealCancelRect();
Rect dealOwnOfferRect(int32_t i);
Rect dealPartnerOfferRect(int32_t i);
Rect dealBagPanelRect(int32_t viewWidth);
Rect dealBagCellRect(int32_t viewWidth, int32_t j);  // j-th visible bag cell, unscrolled
Rect dealDetailRect(int32_t viewWidth);
Rect dealStepperRect(int32_t viewWidth);
Rect dealPutRect(int32_t viewWidth);
Rect dealAmountRowRect(int32_t viewWidth);

// The amount row: five buttons 6 apart, the first four (w - 24) * 17 / 100 wide, the fifth the rest.
inline constexpr int32_t amountRowButtons = 5, amountRowSend = 4, amountRowZero = 3;
Rect amountRowButtonRect(Rect row, int32_t i);
int32_t amountRowButtonAt(Rect row, Point p);  // -1 outside every button
// The amount after button 0..3 (+10000, +100000, +1000000, zero): the smaller of the money held and the
// raised amount, in 64 bits, so neither the sum nor a large purse overflows the 32-bit amount.
int32_t dnAfterAmountButton(int32_t amount, int64_t money, int32_t button);
const char* amountRowLabel(int32_t button, bool chinese);

// A bag cell's count less what the own offers already took from it.
int32_t dealRemainingCount(const ItemRecord& cell, int32_t bagCell, const std::vector<TradeOffer>& offers);
// What the put button offers: the remaining count when the quantity passes it, else at least 1.
int32_t dealPutCount(int32_t quantity, int32_t remaining);

// The popup, in UI units of a view viewWidth units wide.
Rect dealPopupRect(int32_t viewWidth);
Rect dealAcceptRect(int32_t viewWidth);
Rect dealDeclineRect(int32_t viewWidth);
int32_t dealPopupCentreX(int32_t viewWidth);
int32_t dealCountdownShown(float secondsLeft);  // whole seconds, rounded up

// TradeRequest without a player id: 10 cancel, 11 confirm; 12 puts from a bag cell; 13 puts DN.
Packet dealCommandPacket(uint8_t subCommand);
Packet dealPutPacket(int32_t bagCell, int32_t count);
Packet dealMoneyPacket(int32_t amount);

}  // namespace kovrane
