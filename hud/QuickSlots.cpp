#include "hud/QuickSlots.h"

#include "core/CharacterPrefs.h"
#include "core/Game.h"
#include "hud/HudRects.h"
#include "net/Requests.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"

#include <algorithm>

// The item quick slots: refill, use, the picker's contents and place, and potion_slots.txt.
namespace kovrane {

namespace hud {

bool quickSlotFits(const ItemInfo* info, int32_t slot, bool usable) {
    if (slot >= 3 && slot < quickSlotCount) return usable;
    if (slot < 0 || slot >= 3 || !info || info->wear != potionWear) return false;
    if (slot == 0) return info->hp > 0;
    if (slot == 1) return info->pp > 0;
    return info->hp > 0 && info->pp > 0;
}

QuickSlotUse quickSlotUse(std::span<const ItemRecord> openBag, int32_t slot, int32_t itemId, bool fits, int32_t wear) {
    if (!fits || itemId < 0) return {};
    const auto cell = std::find_if(openBag.begin(), openBag.end(),
                                   [&](const ItemRecord& r) { return !r.isEmpty() && r.itemId == itemId; });
    if (cell == openBag.end()) return {};
    return {static_cast<int32_t>(cell - openBag.begin()), slot >= 3 && wear == savedPlacesWear};
}

std::vector<int32_t> slotPickerEntries(std::span<const ItemRecord> openBag, int32_t slot,
                                       const std::function<bool(int32_t)>& fits) {
    std::vector<int32_t> out;
    if (slot >= 3) out.push_back(-1);
    for (const ItemRecord& r : openBag) {
        if (out.size() >= static_cast<size_t>(quickSlotCount)) break;
        if (r.isEmpty() || std::find(out.begin(), out.end(), r.itemId) != out.end()) continue;
        if (fits(r.itemId)) out.push_back(r.itemId);
    }
    return out;
}

int32_t slotPickerWidth(size_t entries) {
    const auto n = static_cast<int32_t>(std::max<size_t>(entries, 1));
    return std::max(n * 84 + 24, 200);
}

Rect slotPickerPlace(Rect slot, size_t entries) {
    const int32_t width = slotPickerWidth(entries);
    const int32_t low = safeLeftEdge() + 8;
    const int32_t high = std::max(low, safeRightEdge() - width - 8);
    const int32_t x = std::clamp(slot.x + slot.w / 2 - width / 2, low, high);
    const int32_t y = std::max(topInset(), slot.y - 184);
    return {x, y, width, slotPickerHeight};
}

Rect slotPickerCell(Rect picker, size_t k) {
    return {picker.x + 84 * static_cast<int32_t>(k) + 12, picker.y + 44, 76, 112};
}

Rect slotPickerSquare(Rect picker, size_t k) {
    return {picker.x + 84 * static_cast<int32_t>(k) + 20, picker.y + 44, 60, 60};
}

}  // namespace hud

namespace {

std::span<const ItemRecord> openBagOf(const ItemsState& items) {
    return {items.bag.data(), std::min(items.bag.size(), static_cast<size_t>(items.usableBagCells()))};
}

}  // namespace

int32_t Game::bagItemCount(int32_t itemId) const {
    if (itemId < 0) return 0;
    int32_t n = 0;
    for (const ItemRecord& r : openBagOf(items))
        if (!r.isEmpty() && r.itemId == itemId) n += r.count;
    return n;
}

bool Game::quickSlotFits(int32_t slot, int32_t itemId) const {
    if (itemId < 0) return false;
    return hud::quickSlotFits(data.findItem(itemId), slot, slot >= 3 && isUsableItem(itemId));
}

void Game::refillPotionSlot(int32_t slot) {
    if (slot < 0 || slot >= 3) return;
    int32_t& held = hud.quickSlotItems[static_cast<size_t>(slot)];
    if (bagItemCount(held) > 0 && quickSlotFits(slot, held)) return;
    const std::span<const ItemRecord> bag = openBagOf(items);
    if (std::all_of(bag.begin(), bag.end(), [](const ItemRecord& r) { return r.isEmpty(); })) return;
    int32_t next = -1;
    for (const ItemRecord& r : bag)
        if (!r.isEmpty() && quickSlotFits(slot, r.itemId)) {
            next = r.itemId;
            break;
        }
    if (next == held) return;
    held = next;
    syncQuickSlotFile(true);
}

void Game::useQuickSlot(int32_t slot) {
    if (slot < 0 || slot >= hud::quickSlotCount) return;
    if (slot < 3) refillPotionSlot(slot);
    const bool itemSlot = slot >= 3;
    if (itemSlot && now - hud.lastQuickUse < hud::quickSlotSpacing) return;
    const int32_t item = hud.quickSlotItems[static_cast<size_t>(slot)];
    const ItemInfo* info = data.findItem(item);
    const hud::QuickSlotUse use =
        hud::quickSlotUse(openBagOf(items), slot, item, quickSlotFits(slot, item), info ? info->wear : 0);
    if (use.cell < 0) return;
    if (use.savedPlaces) {
        requestSavedPlaces();
        return;
    }
    send(useItemRequest(static_cast<uint16_t>(use.cell)));
    if (itemSlot) hud.lastQuickUse = now;
}

Rect Game::slotPickerRect(std::vector<int32_t>* entries) {
    const int32_t slot = std::clamp(control.slotPickerSlot, 0, hud::quickSlotCount - 1);
    std::vector<int32_t> list =
        hud::slotPickerEntries(openBagOf(items), slot, [&](int32_t id) { return quickSlotFits(slot, id); });
    const Rect rect = hud::slotPickerPlace(hud::quickSlotRect(slot), list.size());
    if (entries) *entries = std::move(list);
    return rect;
}

void Game::syncQuickSlotFile(bool save) {
    if (ownName.empty() || (!save && ownName == hud.quickSlotsOwner)) return;
    if (save) {
        saveCharacterLine(hud::quickSlotFile, ownName, {hud.quickSlotItems.begin(), hud.quickSlotItems.end()});
        return;
    }
    const CharacterLines lines = loadCharacterLines(hud::quickSlotFile, hud::quickSlotCount);
    const auto line = lines.find(ownName);
    for (size_t k = 0; k < hud.quickSlotItems.size(); ++k)
        hud.quickSlotItems[k] = line != lines.end() && k < line->second.size() ? line->second[k] : -1;
    hud.quickSlotsOwner = ownName;
}

}  // namespace kovrane
