#pragma once
// The guild creation dialog and the mark picker: rects, the picker's places and pages, and what a
// tap on the picker means.

#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {

class Game;

// The mark numbers the picker offers, in file order; none while the mark table is not loaded.
const std::vector<int32_t>* guildMarkIds(Game& g);

Rect guildCreateRect(int32_t viewWidth);
Rect guildCreateNameRect(int32_t viewWidth);
Rect guildCreateMarkRect(int32_t viewWidth);
Rect guildCreateOkRect(int32_t viewWidth);
Rect guildCreateCancelRect(int32_t viewWidth);

struct MarkPickerStart {
    int32_t choice = 0;
    int32_t page = 0;
};
// Where the picker opens for the current mark: its page with it chosen, else the first page with none.
MarkPickerStart markPickerStart(const std::vector<int32_t>& ids, int32_t current);

struct MarkPickerTap {
    enum Kind { nothing, close, page, pick, choose } kind = nothing;
    int32_t value = 0;  // the new page, or the picked mark number
};
// Read against the picker layout the drawer uses (social/MarkPicker.h).
MarkPickerTap markPickerTap(int32_t viewWidth, Point p, int32_t page, const std::vector<int32_t>& ids);

}  // namespace kovrane
