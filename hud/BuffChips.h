#pragma once
// The buff chips under the plate: what acts on the player (counted worn items, the guardian protector and the
// guardian, the transformation, the account's boosts, psionic buffs and debuffs, used-up notices), rebuilt as
// a list every frame, and the chips that did not fit in the row.

#include "ui/Rect.h"
#include "ui/Widgets.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kovrane {

struct BuffChip {
    std::string icon;       // picture name (an item's picture or a kit picture file)
    std::string shortName;  // drawn when there is no picture
    std::string timeText;   // under the chip
    std::string tooltip;    // the notice of a tap
    int32_t psionicId = -1;  // 0 or more: this psionic's icon instead of icon
    int32_t itemId = 0;      // the item of a used-up notice; 0 for all other chips
    uint32_t timeColour = 0xFFFFFFFFu;  // packed red-lowest
    uint8_t dim = 0;
    uint8_t badge = 0;
    const char* label = nullptr;  // short fixed text over the bottom of the icon
    int32_t holdCategory = 0;     // SlotActionRequest category; 0 no hold action
    int32_t holdId = 0;
    std::string skin = "hud_buff_chip";
    int32_t priority = 2;  // lower stays in a short row first
};

namespace hud {

// Chip colours, packed red-lowest.
inline constexpr uint32_t chipRed = packTextColor(255, 90, 80);
inline constexpr uint32_t chipGold = packTextColor(255, 210, 90);
inline constexpr uint32_t chipSlate = textPlaceholder;

// The counted worn items, each pair one item in its one or two forms.
inline constexpr std::array<std::pair<int32_t, int32_t>, 4> countedWornItems{
    {{702, 702}, {1125, 1125}, {703, 1453}, {704, 1454}}};
inline constexpr int32_t protectorItem = 1044;  // the guardian protector; its used-up notice

// This frame's chips that did not fit in the touch row; the HUD frame lists them.
extern std::vector<BuffChip> buffOverflow;
void resetBuffChips();

// The chips that stay in a row of `room` slots: all when they fit; else the room - 1 lowest priorities
// (list order among equals), in list order. The other chips overflow.
std::vector<size_t> chipRowOrder(const std::vector<BuffChip>& chips, int32_t room);

// The time text of timed debuffs: "%d" below a minute, else "%d:%02d".
std::string shortClock(int64_t seconds);

}  // namespace hud
}  // namespace kovrane
