#pragma once
// The attack button's picker: the entries and their grid, as plain functions so tests check them without a window.

#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovrane {

struct Psionic;

namespace hud {

// At most this many entries: the clear entry and 18 psionics.
inline constexpr size_t attackPickerMaxEntries = 19;

// -1 (the clear entry), then the ids of the known psionics in list order.
std::vector<int32_t> attackPickerEntries(const std::vector<Psionic>& known);
// The picker for n entries: six cells a row, above the attack button, inside the safe area of the UI metrics in
// force.
Rect attackPickerRect(size_t n);
// Entry i's cell corner, its tap box and its slot square.
Point attackPickerCell(Rect picker, size_t i);
Rect attackPickerBox(Rect picker, size_t i);
Rect attackPickerSlot(Rect picker, size_t i);

}  // namespace hud
}  // namespace kovrane
