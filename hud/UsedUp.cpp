#include "core/CharacterPrefs.h"
#include "core/Game.h"
#include "hud/BuffChips.h"

#include <algorithm>

// Used-up notices: a counted worn item that ran out (gone from the equipment and not merely taken off into the
// bag) or a guardian protector whose days reached 0. Kept per character in used_up.txt.
namespace kovrane {

namespace {

constexpr const char* usedUpFile = "used_up.txt";
constexpr size_t usedUpMaxIds = 16;

}  // namespace

void Game::syncUsedUpFile(bool save) {
    if (ownName.empty()) return;
    if (save) {
        std::vector<int32_t> ids(hud.usedUpItems.begin(), hud.usedUpItems.end());  // ascending
        if (ids.size() > usedUpMaxIds) ids.resize(usedUpMaxIds);
        saveCharacterLine(usedUpFile, ownName, ids);
        return;
    }
    if (ownName == hud.usedUpOwner) return;
    const CharacterLines lines = loadCharacterLines(usedUpFile, usedUpMaxIds);
    hud.usedUpItems.clear();
    if (const auto own = lines.find(ownName); own != lines.end()) hud.usedUpItems.insert(own->second.begin(), own->second.end());
    hud.usedUpOwner = ownName;
}

void Game::updateUsedUp(const std::array<ItemRecord, wornSlots>& before) {
    syncUsedUpFile(false);
    bool changed = false;
    const auto holds = [](const ItemRecord& r, int32_t id) { return r.itemId == id && r.count > 0; };
    for (const auto& [first, second] : hud::countedWornItems) {
        for (int32_t form = 0; form < (second == first ? 1 : 2); ++form) {
            const int32_t c = form == 0 ? first : second;
            const bool wornNow = std::any_of(items.worn.begin(), items.worn.end(), [&](const ItemRecord& r) { return holds(r, c); });
            bool wasWorn = false;
            int32_t least = 0;
            for (const ItemRecord& r : before) {
                if (!holds(r, c)) continue;
                least = wasWorn ? std::min(least, r.durability) : r.durability;
                wasWorn = true;
            }
            if (wornNow) {
                changed |= hud.usedUpItems.erase(c) > 0;
            } else if (hud.usedUpPrimed && wasWorn) {
                // Taken off into the bag, it lies there with no more wear than it had.
                const bool inBag = std::any_of(items.bag.begin(), items.bag.end(),
                                               [&](const ItemRecord& r) { return holds(r, c) && r.durability <= least; });
                if (!inBag) changed |= hud.usedUpItems.insert(c).second;
            }
        }
    }

    const int32_t days = items.guardianDays;
    if (days > 0) {
        changed |= hud.usedUpItems.erase(hud::protectorItem) > 0;
    } else if (hud.usedUpPrimed && hud.lastProtectorDays > 0 && hud.usedUpItems.insert(hud::protectorItem).second) {
        hud.lastProtectorDays = days;
        syncUsedUpFile(true);
        return;
    }
    hud.lastProtectorDays = days;
    hud.usedUpPrimed = true;
    if (changed) syncUsedUpFile(true);
}

}  // namespace kovrane
