#include "items/ItemTypes.h"
#include "core/Language.h"
#include "core/Clock.h"
#include "core/Game.h"

// What using a bag item means for each kind of item, and the guards that absorb double sends: the 1.5 s use
// guard (storageMoveTicks, cleared by every inventory message) and the 300 ms double click of a worn slot.
namespace kovrane {

namespace {

constexpr uint32_t itemUseGuardMs = 1500;
constexpr uint32_t wornDoubleClickMs = 300;

bool wearIn(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool eBodyWear(int32_t wear) { return wearIn(wear, 122, 125) || wear == 130; }

bool useGuardHolds(uint32_t since) { return since != 0 && clock::ticks() - since < itemUseGuardMs; }

// The hint for an item that cannot be used here: the last line of its description.
std::string useHint(const ItemInfo& info, int32_t language) {
    const std::string& text = pickLanguage(language, info.text, info.textZh);
    const size_t cut = text.find_last_of('\n');
    std::string hint = cut == std::string::npos ? text : text.substr(cut + 1);
    if (hint.empty()) hint = pickLanguage(language, "여기서는 쓸 수 없어요", "这里不能使用");
    return hint;
}

// The common end of every use that sends: one request per 1.5 s until the server answers.
void guardedUse(Game& g, int32_t cell, int32_t itemId) {
    if (useGuardHolds(g.items.storageMoveTicks)) return;
    g.sendUseCellRequest(cell);
    g.items.storageMoveTicks = clock::ticks();
    g.items.selectedBagCell = -1;
    g.improve.targetUseArmed = false;
    g.items.dropArmed = false;
    g.items.useTicks = g.isUsableItem(itemId) ? clock::ticks() : 0;
}

}  // namespace

bool Game::isUsableItem(int32_t itemId) const {
    const ItemInfo* info = data.findItem(itemId);
    if (!info) return false;
    const int32_t w = info->wear;
    if (!(wearIn(w, 100, 150) || w == 15)) return false;
    if (w == 126 || w == 127 || w == 131) return false;
    return !(items.eBodyEnabled && eBodyWear(w));
}

bool Game::useItem(int32_t cell) {
    if (cell < 0 || cell >= bagCells || cell >= items.usableBagCells()) return false;
    const ItemRecord& r = items.bag[static_cast<size_t>(cell)];
    if (r.isEmpty()) return false;
    const ItemInfo* info = data.findItem(r.itemId);
    if (!info) return false;
    const int32_t sid = info->sid, wear = info->wear;

    if (wearIn(wear, 1, 8) || (items.eBodyEnabled && eBodyWear(wear))) {
        guardedUse(*this, cell, r.itemId);
    } else if (itemNeedsTarget(sid) || wearIn(sid, 798, 802) || sid == 964 || sid == 1006 || sid == 1051) {
        guardedUse(*this, cell, r.itemId);
        improve.windowItemCell = cell;  // the server answers with the board window for this cell
    } else if (useRuneItem(sid)) {
        // handled by the rune page
    } else if (wear == 105) {
        requestSavedPlaces();
        items.inventoryWindow.open = false;
        items.dropArmed = false;
    } else if (!isUsableItem(sid) || wearIn(wear, 107, 110) || wear == 118 || wear == 119 || wear == 121 ||
               wearIn(wear, 140, 143) || wear == 145) {
        notify(useHint(*info, language), 2.5f);
        items.selectedBagCell = cell;
    } else {
        guardedUse(*this, cell, r.itemId);
    }
    return true;
}

bool Game::onWornSlotDoubleClick(int32_t slot, bool empty) {
    if (empty) return false;
    const uint32_t t = clock::ticks();
    if (ui.doubleTapIndex != slotSelectionBase + slot || t - ui.doubleTapTicks > wornDoubleClickMs) {
        ui.doubleTapIndex = slotSelectionBase + slot;
        ui.doubleTapTicks = t;
        return false;
    }
    ui.doubleTapIndex = -1;
    ui.doubleTapTicks = t;
    if (!useGuardHolds(items.storageMoveTicks)) {
        sendTakeOffRequest(slot);
        items.storageMoveTicks = t;
        items.selectedBagCell = -1;
        items.dropArmed = false;
    }
    return true;
}

}  // namespace kovrane
