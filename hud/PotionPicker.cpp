#include "assets/Draw.h"
#include "core/Language.h"
#include "assets/Text.h"
#include "core/Game.h"
#include "hud/HudWidgets.h"
#include "hud/QuickSlots.h"
#include "ui/Kit.h"
#include "ui/Scopes.h"

#include <SDL.h>

#include <algorithm>

// The popup of a held quick slot: the bag items that fit the slot (and, for slots 3 to 5, the clear entry), one
// cell each; a tap on a cell puts that item into the slot, any tap closes it.
namespace kovrane {

namespace {

const char* pickerTitle(int32_t slot, int32_t language) {
    static const char* const korean[4] = {"HP 물약", "PP 물약", "만능 물약", "소모품"};
    static const char* const chinese[4] = {"HP药水", "PP药水", "万能药水", "消耗品"};
    const auto k = static_cast<size_t>(std::clamp(slot, 0, 3));
    return pickLanguage(language, korean[k], chinese[k]);
}

}  // namespace

void Game::drawPotionPicker() {
    if (control.slotPickerSlot < 0) return;
    if (anyWindowOpen()) {
        control.slotPickerSlot = -1;
        return;
    }
    const int32_t slot = std::clamp(control.slotPickerSlot, 0, hud::quickSlotCount - 1);
    std::vector<int32_t> entries;
    const Rect picker = slotPickerRect(&entries);
    panel(picker);
    titleBar(picker, pickerTitle(slot, language));
    const int32_t held = hud.quickSlotItems[static_cast<size_t>(slot)];
    const bool kitMark = kitHasPiece(ui.kit, "hud_potion_slot_sel");
    for (size_t k = 0; k < entries.size() && k < static_cast<size_t>(hud::quickSlotCount); ++k) {
        const int32_t id = entries[k];
        const int32_t d = 84 * static_cast<int32_t>(k);
        PressScope press(*this, hud::slotPickerCell(picker, k), 0);
        const Rect square = hud::slotPickerSquare(picker, k);
        const bool current = id == held;
        const bool face = current && drawSkinPiece("hud_potion_slot_sel", square);
        if (!face && !drawSkinPiece("hud_potion_slot", square)) drawMobilePicture("item_slot", square);
        if (current && !kitMark) drawMobilePicture("slot_square", square);
        const uint32_t colour = current ? hud::gold : hud::white;
        const ItemInfo* info = id >= 0 ? data.findItem(id) : nullptr;
        if (info) {
            if (info->pic >= 0)
                drawIcon(itemPictureName(info->pic), picker.x + d + 28, picker.y + 52, 44, 44);
            TextStyle count;
            count.fontKind = 3;
            count.size = 13;
            count.outlineWidth = 2;
            count.outlineColor = TextColor{5, 7, 10, 191};
            count.align = textAlignRight;
            assets.drawStyledText(std::to_string(bagItemCount(id)), picker.x + d + 75, picker.y + 85, count);
            assets.drawText(fitWithEllipsis(assets, itemName(id), 76, 12), picker.x + d + 50, picker.y + 110, colour,
                            12, true, true);
        } else if (id < 0) {
            assets.drawText(pickLanguage(language, "비우기", "清空"), picker.x + d + 50, picker.y + 110, colour, 12, true,
                            true);
        }
    }
    if (entries.empty())
        assets.drawText(pickLanguage(language, "없음", "无"), picker.x + picker.w / 2, picker.y + 84, hud::grey, 15, true,
                        true);
}

bool Game::tapPotionPicker(Point p) {
    if (control.slotPickerSlot < 0) return false;
    const int32_t slot = std::clamp(control.slotPickerSlot, 0, hud::quickSlotCount - 1);
    std::vector<int32_t> entries;
    const Rect picker = slotPickerRect(&entries);
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!hud::slotPickerCell(picker, k).contains(p.x, p.y)) continue;
        hud.quickSlotItems[static_cast<size_t>(slot)] = entries[k];
        syncQuickSlotFile(true);
        break;
    }
    control.slotPickerSlot = -1;
    return true;
}

}  // namespace kovrane
