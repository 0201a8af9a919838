#pragma once
// The six item quick slots of the HUD: slots 0 to 2 take potions and refill themselves from the bag, slots 3 to 5
// any item the bag can use. The rules are plain functions over the item table and the open bag, so tests call them
// without a window; Game's quick-slot calls (hud/QuickSlots.cpp) apply them to the character's own bag.

#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kovrane {

struct ItemInfo;
struct ItemRecord;

namespace hud {

inline constexpr int32_t quickSlotCount = 6;
// Slots 3 to 5 use nothing more often than this (seconds); the potion slots have no spacing of their own.
inline constexpr float quickSlotSpacing = 0.25f;
inline constexpr const char* quickSlotFile = "potion_slots.txt";
// Wear of a potion, and of an item that asks for the saved places instead of being used.
inline constexpr int32_t potionWear = 101;
inline constexpr int32_t savedPlacesWear = 105;

// Whether an item fits a slot: slot 0 a potion with HP, 1 with PP, 2 with both; slots 3 to 5 whatever `usable`
// says. An unknown item (info null) fits no potion slot.
bool quickSlotFits(const ItemInfo* info, int32_t slot, bool usable);

// What a use of a slot does: the first open bag cell holding its item (-1 none: nothing happens), and whether that
// item asks for the saved places instead of being sent (wear 105, in slots 3 to 5).
struct QuickSlotUse {
    int32_t cell = -1;
    bool savedPlaces = false;
};
QuickSlotUse quickSlotUse(std::span<const ItemRecord> openBag, int32_t slot, int32_t itemId, bool fits, int32_t wear);

// The picker's entries for a slot: -1 first (the clear entry) for slots 3 to 5, then the id of each open bag cell
// with a count whose item fits, each id once, in cell order; at most six.
std::vector<int32_t> slotPickerEntries(std::span<const ItemRecord> openBag, int32_t slot,
                                       const std::function<bool(int32_t itemId)>& fits);
// The picker's width for that many entries: room for each cell, never below 200.
int32_t slotPickerWidth(size_t entries);
inline constexpr int32_t slotPickerHeight = 176;
// The picker above the slot's rect, inside the safe area of the UI metrics in force.
Rect slotPickerPlace(Rect slot, size_t entries);
// Cell k of the picker: the press box, and the 60 x 60 slot square inside it.
Rect slotPickerCell(Rect picker, size_t k);
Rect slotPickerSquare(Rect picker, size_t k);

}  // namespace hud
}  // namespace kovrane
