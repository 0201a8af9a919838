#pragma once
// The bag tools: sort, protect and the bulk sale of the inventory window, the event values that steer them and
// the rules of the item-operation lock. The rules here are plain functions over plain data; the Game members that
// draw, click and send are in items/BagTools.cpp, items/BagToolsWindow.cpp and items/SortButton.cpp.

#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// One piece of the sale preview.
struct SellEntry {
    int32_t cell = 0;  // may lie outside the bag: such an entry matches no bag cell
    int32_t itemId = 0;
    int32_t grade = 0;
};

struct BagTools {
    int32_t features = 0;  // bit 0 tools, 1 sort, 4..7 sell categories, 8..9 place text, 11 storage sorts
    std::array<uint32_t, 25> protectedCells{};  // bit c mod 24 of word c / 24: bag cell c
    uint32_t protectedWorn = 0;                 // bits 0..9 worn slots, 10..14 slots 34..38
    bool sellOpen = false;
    int32_t categories = 1;
    std::array<int32_t, 4> categoryCounts{};
    int32_t sellTotal = -1;  // DN the sale would bring; -1 until the server says
    int32_t soldCount = 0;
    uint32_t lastConfirmTicks = 0, lastSortTicks = 0, lastSellTicks = 0, lastProtectTicks = 0;
    float lastDrawnTime = -100;
    std::vector<SellEntry> shownList, pendingList;
    uint32_t pendingSentTicks = 0;  // when the waiting operation began (sort sent, or accepted)

    bool toolsOn() const { return features & 1; }
    bool sortOffered() const { return features & 2; }
    bool categoryOffered(int32_t i) const { return i >= 0 && i < 4 && ((features >> (4 + i)) & 1); }
    // The protect bit of a bag cell, false outside 0..599.
    bool cellBit(int32_t cell) const {
        if (cell < 0 || cell >= 600) return false;
        return (protectedCells[static_cast<size_t>(cell / 24)] >> (cell % 24)) & 1u;
    }
    // Worn slot 0..9 or SlotNumber 34..38.
    bool wornBit(int32_t slot) const {
        const int32_t bit = slot >= 0 && slot <= 9 ? slot : slot >= 34 && slot <= 38 ? slot - 24 : -1;
        return bit >= 0 && ((protectedWorn >> bit) & 1u);
    }
    // Pieces of the selected categories.
    int32_t selectedCount() const {
        int32_t n = 0;
        for (int32_t i = 0; i < 4; ++i)
            if ((categories >> i) & 1) n += categoryCounts[static_cast<size_t>(i)];
        return n;
    }
};

// Timings of the bag tools, in SDL milliseconds (the panel's gap in seconds of Game::now).
namespace bagtool {
inline constexpr uint32_t pressGuardMs = 2000;    // sort, protect and sale presses
inline constexpr uint32_t confirmGuardMs = 4000;  // between two confirmations
inline constexpr uint32_t lockExpiryMs = 3000;    // an unanswered operation lets the lock go
inline constexpr uint32_t sortWindowMs = 3000;    // per storage window, and between any two sorts
inline constexpr float panelGap = 0.3f;           // the sell panel closes when the bar was not drawn that long
inline constexpr int32_t previewLimit = 32;
inline constexpr int32_t previewCells = 21;

// Sub-commands of the bag-tool form of SellItemRequest.
inline constexpr uint8_t subList = 1, subSell = 2, subSort = 3, subProtect = 4, subEnded = 5, subUnprotect = 6;

// Element kinds of bagToolRect.
inline constexpr int32_t sortButton = 0, cleanUpButton = 1, protectButton = 2, sellPanel = 3, firstCategory = 4,
                         amountRow = 8, cancelButton = 9, sellButton = 10, firstPreview = 100;
}  // namespace bagtool

// The five bytes after the opcode: 255, 255, the sub-command, the u16 value.
std::vector<uint8_t> bagToolPayload(uint8_t subCommand, uint16_t value);

// The preview entry an event value describes: code 209 (7-bit cell) or 210 (12-bit cell).
SellEntry previewEntry(int32_t code, uint32_t value);

// The element rectangles of the bar and the sell panel from the bag panel P and the item button rectangles A
// (number 0) and B (number 2); kind 2 is C (number 1) itself. An empty rectangle for any other kind.
Rect bagToolRect(int32_t kind, Rect P, Rect A, Rect B, Rect C);

// The kind a named hit "itembtn:N" stands for, -1 for none.
int32_t bagToolKindOfButton(int32_t number);

// The text of a refusal, empty for a reason without one (8 shows the last notice again, the caller's part).
std::string bagToolRefusalText(int32_t reason, int32_t features, int32_t language, bool traditional);

// The record a preview cell shows: the bag's own when the entry's cell (0..599 of bag) holds the same item and
// grade, else the item new at full durability; the count is always 1. A cell of 600 or more matches nothing.
struct ItemRecord;
ItemRecord previewRecord(const ItemRecord* bag, const SellEntry& entry, int32_t fullDurability);

// How many preview entries the 21 cells show: at most 21 while fewer than 22 pieces are selected, else 20, so the
// last cell can say how many more there are.
int32_t previewShownCount(int32_t entries, int32_t selected);

}  // namespace kovrane
