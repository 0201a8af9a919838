#pragma once
// Plain parts of the equipment and inventory window and its bag expansion, for the window and its tests.

#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

class Game;

// One button of the row under the bag: 0, 1, 2 the item buttons, 3 the wide button.
struct ItemButton {
    int32_t which = 0;
    std::string text;
    bool gold = false;
};
// The buttons the row shows for the current selection and panel (the refine steppers are drawn apart).
std::vector<ItemButton> inventoryButtons(const Game& g);

// 0 light, 1 heavy (70 % of the limit, rounded), 2 full; 0 without a limit.
int32_t weightState(int64_t carried, int64_t limit);
// The gauge's filled fraction, 0..1; 0 without a limit.
float weightFraction(int64_t carried, int64_t limit);

// The defence the plate shows: the status sheet's once one came, else the character status's.
int64_t shownDefence(const Game& g);

// The most stones the selected stack may refine at once; below 10 it cannot.
int32_t refineLimit(const Game& g, int32_t cell);

// The E-BODY and guardian slots' labels: one line, or two split at the line break.
const char* eBodySlotLabel(int32_t slot, int32_t language);
const char* wornSlotLabel(int32_t slot, int32_t language);
// The plate's page tab texts: 0 equipment, 1 E-BODY and guardian, 2 runes.
const char* equipPageTabText(int32_t tab, int32_t language);
// The plate picture of page 0 or 1 in the rectangle: the kit piece, else the picture file.
void drawEquipPlatePicture(Game& g, Rect picture, int32_t page);

// The first bag cell shown in the grid's top row at the current scroll.
int32_t firstVisibleBagCell(const Game& g);

}  // namespace kovrane
