#pragma once
// What ties the feature windows together: the item tip the windows set while they
// draw, the window ids of their present scopes and the shared click geometry.

#include "net/Records.h"
#include "ui/Rect.h"

#include <cstdint>

namespace kovrane {

// The hover tooltip of an item, and after it the slot anchor with its own flag.
// Cleared at the start of every window pass; the cell and slot drawers set it again.
struct ItemTip {
    bool shown = false;
    Rect rect;
    int32_t itemId = -1;
    bool hasRecord = false;
    ItemRecord record;
    Point anchor;
    bool anchorShown = false;
    Rect anchorRect;
    // Item detail popup: rect is the item's cell; beside its window when anchored, kept clear of avoidRect
    bool anchored = false;
    Rect avoidRect;
    bool isWornWeapon = false;
    int32_t shownItemId = -1;  // scroll memory: what was shown where, and the asset frame of its last drawing
    Point shownCentre;
    uint32_t shownFrame = 0;
};

// Window ids of the present scopes (open animation per id); 3..9 are not used.
namespace windowid {
inline constexpr int32_t inventory = 1, status = 2, npcTalk = 10, shop = 11, bank = 12, map = 13, menu = 14,
                         quest = 15, help = 16, psionics = 17, guild = 18, trade = 19, exchange = 20, gacha = 21,
                         fortress = 22, savedPlaces = 23, autoHunt = 24, chatLog = 25, invite = 26, support = 27,
                         daily = 28, equipView = 29, rankings = 30;  // rankings: no present scope
}

// A click as the windows get it: x in the low 32 bits, y in the high 32 bits.
inline uint64_t packClick(int32_t x, int32_t y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) | static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32;
}
inline Point unpackClick(uint64_t packed) {
    return {static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFFu)),
            static_cast<int32_t>(static_cast<uint32_t>(packed >> 32))};
}

// The left offset of the centred 1136-wide window frame in the 640-high view.
int32_t windowFrameLeft();
// The left edge of the right-hand column (the bag side of the bank and the inventory).
int32_t rightColumnX();

}  // namespace kovrane
