#pragma once
// The guild mark picker's page as plain data: which positions a page shows and where its cells, page pill,
// arrows and buttons lie. Position 0 is "no mark"; position k >= 1 is the table's k-th mark. The drawer
// and the picker's taps both read this one layout.

#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace kovrane {

inline constexpr int32_t markPickerPerPage = 32;

struct MarkPickerCell {
    int32_t mark = 0;  // 0: the no-mark position
    Rect cell;         // drawn
    Rect tap;          // 2 units larger on every side
};

struct MarkPickerLayout {
    int32_t pages = 1;
    int32_t page = 0;  // clamped to 0..pages - 1
    Rect window, close, pill, leftArrow, leftTap, rightArrow, rightTap, choose, cancel;
    bool firstPage = true, lastPage = true;  // the arrow that way is disabled
    std::vector<MarkPickerCell> cells;       // at most 32, in position order
};

// The layout for a logical view of width viewW (design area 1136 centred, L rounded toward zero).
MarkPickerLayout markPickerLayout(int32_t viewW, const std::vector<int32_t>& ids, int32_t page);

}  // namespace kovrane
