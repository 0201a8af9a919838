#pragma once
// The legion storage window's places and its role rules as plain functions of the view, so the drawer, the
// click handler and the tests all use the same rects.

#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// The window's split of the safe area: storage on the left, the bag and the picked item on the right.
struct LegionWindowLayout {
    int32_t left = 0;       // safe area's left edge
    int32_t right = 0;      // safe area's right edge
    int32_t viewWidth = 0;  // the logical view; dialogs centre on its middle
    int32_t inner = 0;      // between the two 28-unit margins
    int32_t split = 0;      // width of the storage side
    int32_t rightX = 0;     // where the bag side starts
    int32_t rightW = 0;     // its width
    int32_t buttons = 2;    // money row buttons: deposit, withdraw and, when offered, sort
    int32_t cellPitch = 0;  // storage grid
    int32_t bagPitch = 0;   // bag grid
    int32_t buttonW = 0;    // one money row button
};

inline constexpr int32_t legionGridColumns = 8;
inline constexpr int32_t legionGridVisible = 48;  // 6 rows of 8
inline constexpr int32_t legionBagVisible = 24;   // 4 rows of 6
inline constexpr int32_t legionDoubleTapBase = 200000;  // storage cells' double-tap index, apart from bag cells

LegionWindowLayout legionWindowLayout(int32_t safeLeft, int32_t safeRight, int32_t viewWidth, bool sortOffered);

Rect legionWindowRect(const LegionWindowLayout& l);
Rect legionFundsRowRect(const LegionWindowLayout& l);
Rect legionMoneyButtonRect(const LegionWindowLayout& l, int32_t i);  // 0 deposit, 1 withdraw, 2 sort
Rect legionStorageCellRect(const LegionWindowLayout& l, int32_t i);  // i-th visible cell, unscrolled
Rect legionStatusRect(const LegionWindowLayout& l);
Rect legionBagCellRect(const LegionWindowLayout& l, int32_t i);  // i-th visible bag cell, unscrolled
Rect legionBagPillRect(const LegionWindowLayout& l);
Rect legionSelectedBoxRect(const LegionWindowLayout& l);
Rect legionAmountRowRect(const LegionWindowLayout& l);
Rect legionStepButtonRect(const LegionWindowLayout& l, int32_t k);  // "-10", "-1", "+1", "+10"
Rect legionActionRect(const LegionWindowLayout& l);

// The money dialog, centred on the view.
Rect legionMoneyDialogRect(int32_t viewWidth);
Rect legionMoneyAmountRect(int32_t viewWidth);
Rect legionMoneyKeyRect(int32_t viewWidth, int32_t key);  // keys 0..11 row by row
Rect legionMoneyConfirmRect(int32_t viewWidth);
Rect legionMoneyCancelRect(int32_t viewWidth);
int32_t legionMoneyKeyAt(int32_t viewWidth, Point p);  // -1 when on no key

// "军团长" / "군단장" and the others by the role the server sends.
const char* legionRoleLabel(int32_t rank, bool chinese);

}  // namespace kovrane
