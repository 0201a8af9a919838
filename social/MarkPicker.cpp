/*
 * Lays out one page of the mark picker from the view width, the mark ids and a wished page,
 * without reading or changing any other state.
 */
#include "social/MarkPicker.h"

#include <algorithm>

namespace kovrane {

MarkPickerLayout markPickerLayout(int32_t viewW, const std::vector<int32_t>& ids, int32_t page) {
    const int32_t L = (viewW - 1136) / 2;  // toward zero, also for views narrower than 1136
    MarkPickerLayout out;
    const int32_t positions = static_cast<int32_t>(ids.size()) + 1;
    // Rounds up for one position more than there are marks: 31 marks fit on one page with the
    // no-mark cell, 32 need two.
    out.pages = std::max(1, (static_cast<int32_t>(ids.size()) + markPickerPerPage) / markPickerPerPage);
    // A page left over from a longer list falls back to the last one.
    out.page = std::clamp(page, 0, out.pages - 1);
    out.firstPage = out.page == 0;
    out.lastPage = out.page == out.pages - 1;
    out.window = {L + 168, 43, 800, 554};
    out.close = {L + 828, 57, 118, 50};
    out.pill = {L + 202, 529, 164, 42};
    out.leftArrow = {L + 214, 539, 16, 22};
    out.leftTap = {L + 202, 523, 50, 54};
    out.rightArrow = {L + 338, 539, 16, 22};
    out.rightTap = {L + 316, 523, 50, 54};
    out.choose = {L + 582, 523, 170, 54};
    out.cancel = {L + 764, 523, 170, 54};
    for (int32_t i = 0; i < markPickerPerPage; ++i) {
        const int32_t p = out.page * markPickerPerPage + i;
        if (p >= positions) break;
        const int32_t c = i % 8, r = i / 8;
        // Rows hold 8 cells. The step of 92 equals the tap size, so neighbouring tap areas touch
        // without overlapping.
        out.cells.push_back(MarkPickerCell{p == 0 ? 0 : ids[static_cast<size_t>(p - 1)],
                                           Rect{L + 202 + 92 * c, 121 + 92 * r, 88, 88},
                                           Rect{L + 200 + 92 * c, 119 + 92 * r, 92, 92}});
    }
    return out;
}

}  // namespace kovrane
