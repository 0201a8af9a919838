// Auto-hunt's loot: only what appeared near an own kill at about its time, by the
// player's pick-up switches, with retries, give-ups and the pause for a full bag.

#include "control/HuntRules.h"
#include "core/Language.h"
#include "control/MotionRules.h"
#include "core/Game.h"
#include "world/NameLabels.h"

#include <algorithm>

namespace kovrane {
namespace {

// Money is recognised by a lookId that reads as -2 when signed. It never goes through the item
// table, and it can still be chosen while picking up is paused.
bool isMoney(const Entity& e) { return static_cast<int32_t>(e.lookId) == -2; }

}  // namespace

// The unnamed second parameter has no effect. An entry in ignoreUntil bars the item by its mere
// presence: the stored time is not compared here, so the entry has to be erased before the item
// counts again.
bool Game::autoHuntWantsItem(int32_t id, bool) {
    const AutoHunt& h = control.autoHunt;
    const AutoHuntSettings& set = control.autoHuntSettings;
    auto it = entities.find(id);
    if (it == entities.end() || it->second.kind != KindItem || h.ignoreUntil.count(id)) return false;
    const Entity& e = it->second;
    if (isMoney(e)) {
        if (!set.pickMoney) return false;
    } else {
        const int32_t item = leadingNumber(e.name);
        switch (lootCategory(data.findItem(item), item)) {
        case LootGear:
            // The label colour gives the grade. With gearGrade 1 a white label (grade 0) is
            // refused, while a yellow one (grade 2) passes.
            if (!set.pickGear || lootGradeOfColour(floorItemNameColour(id, e.name)) < set.gearGrade) return false;
            break;
        case LootMaterial:
            if (!set.pickMaterials) return false;
            break;
        default:
            if (!set.pickConsumables) return false;
            break;
        }
    }
    auto seen = h.floorItemsSeen.find(id);
    // Without a first-seen time the item cannot be matched to a kill. autoHuntChooseLoot also
    // relies on this check when it reads the same map.
    if (seen == h.floorItemsSeen.end()) return false;
    const Cell cell = entityCell(e);
    // Loot may lie up to 8 cells beyond the hunting range: with autoRange 10, an item 18 cells
    // from the centre passes and one at 19 does not.
    if (chebyshev(cell.x - h.centreX, cell.y - h.centreY) > options.autoRange + 8) return false;
    return lootNearKill(h.killSpots, seen->second, cell);
}

bool Game::autoHuntChooseLoot(int32_t maxDistance) {
    AutoHunt& h = control.autoHunt;
    if (!options.autoLoot || h.killSpots.empty()) return false;
    const Cell own = roundedCell(control.motion.x, control.motion.y);
    std::vector<LootCandidate> candidates;
    for (const auto& [id, e] : entities) {
        if (e.kind != KindItem || (control.autoHuntRun.pickUpPaused && !isMoney(e)) || !autoHuntWantsItem(id, false))
            continue;
        const Cell cell = entityCell(e);
        // Indexing with [] adds no entry here, because autoHuntWantsItem returned true only after
        // finding the id in floorItemsSeen.
        candidates.push_back({id, chebyshev(cell.x - own.x, cell.y - own.y), now - h.floorItemsSeen[id]});
    }
    const int32_t chosen = chooseLootCandidate(candidates, maxDistance);
    if (chosen < 0) return false;
    h.lootId = candidates[static_cast<size_t>(chosen)].id;
    // This order counts as the first try. huntLootStep gives up when the count reaches 4, so an
    // item gets at most three pick-up orders.
    h.lootTries = 1;
    h.lootIssued = false;
    h.lootSince = now;
    setPickUpIntent(h.lootId);
    return true;
}

// Returns 0 when the item is released and 1 when looting takes this step. lootIssued is false
// while an order runs and turns true once the order has ended with the item still there; lootSince
// times whichever phase is current.
int32_t Game::huntLootStep(bool underAttack) {
    AutoHunt& h = control.autoHunt;
    const int32_t o = h.lootId;
    auto it = entities.find(o);
    const Cell own = roundedCell(control.motion.x, control.motion.y);
    bool near = false, old = false;
    if (it != entities.end()) {
        const Cell cell = entityCell(it->second);
        near = chebyshev(cell.x - own.x, cell.y - own.y) <= 5;
        auto seen = h.floorItemsSeen.find(o);
        old = seen != h.floorItemsSeen.end() && now - seen->second >= lootOldAge;
    }
    const bool pickingIt = control.intent.code == IntentPickUp && control.intent.targetId == o;
    // An attacked player finishes only loot within 5 cells or at least lootOldAge old. The dropped
    // item is not put on ignoreUntil, so it can be chosen again later.
    if (underAttack && !near && !old) {
        h.lootId = 0;
        if (control.intent.code == IntentPickUp) resetIntent();
        return 0;
    }
    if (it == entities.end()) {
        h.lootId = 0;
        return 0;
    }
    if (pickingIt) {
        // A pick-up still running after 8 s is abandoned and the item shelved for 60 s. This call
        // still returns 1, although lootId is already 0.
        if (now - h.lootSince > 8) {
            h.ignoreUntil[o] = now + 60;
            h.lootId = 0;
            resetIntent();
        }
        return 1;
    }
    // The pick-up ended and the item is still there: wait 1.2 s for the server, then try again.
    if (!h.lootIssued) {
        h.lootIssued = true;
        h.lootSince = now;
        return 1;
    }
    if (now - h.lootSince <= 1.2f) return 1;
    if (++h.lootTries >= 4) {
        h.ignoreUntil[o] = now + 60;
        h.lootId = 0;
        return 0;
    }
    setPickUpIntent(o);
    h.lootIssued = false;
    h.lootSince = now;
    return 1;
}

void Game::autoHuntDriverEvent(int32_t code, int32_t value) {
    AutoHunt& h = control.autoHunt;
    AutoHuntRun& run = control.autoHuntRun;
    if (!h.running) return;
    const Intent& in = control.intent;
    switch (code) {
    case 10:
        // A negative amount adds nothing. Money then falls through, since it also counts as a
        // picked item.
        run.moneyGained += std::max(0, value);
        [[fallthrough]];
    case 4: {
        const bool walkingToIt = in.code == IntentPickUp && in.targetId == h.lootId && !h.lootIssued;
        // A message is credited to the current item only when its pick-up order is no longer
        // running. Failing that, it counts if an item vanished less than 1.5 s ago.
        if ((h.lootId != 0 && !walkingToIt) || now - h.lootVanishedAt < 1.5f) {
            ++h.itemsPicked;
            // Moving the time far back keeps one vanished item from being counted for a second
            // message.
            h.lootVanishedAt = -100;
            h.lootId = 0;
        }
        break;
    }
    case 5:
    case 42: {
        if (h.lootId != 0) {
            h.ignoreUntil[h.lootId] = now + 30;
            h.lootId = 0;
            if (in.code == IntentPickUp) resetIntent();
        }
        // Repeated full-bag or overweight events renew the time and the free-cell count even
        // during a pause, while pauseNoticeShown keeps the notice from repeating.
        run.pickUpPausedAt = now;
        run.freeCellsAtPause = freeBagCells();
        if (!run.pickUpPaused) {
            run.pickUpPaused = true;
            if (!run.pauseNoticeShown) {
                run.pauseNoticeShown = true;
                if (code == 5)
                    notify(pickLanguage(language, "인벤토리가 가득 차서 줍기를 쉬어요 · 사냥은 계속해요",
                                        "背包已满，暂停拾取 · 继续打怪"),
                           3.5f);
                else
                    notify(pickLanguage(language, "너무 무거워서 줍기를 쉬어요 · 사냥은 계속해요",
                                        "负重已满，暂停拾取 · 继续打怪"),
                           3.5f);
            }
        }
        break;
    }
    case 47:
        if (h.lootId != 0) {
            h.ignoreUntil[h.lootId] = now + 120;
            h.lootId = 0;
        }
        break;
    case 48:
        if (h.lootId != 0) h.lootSince = now - 1;  // the next attempt 0.2 s later instead of 1.2 s
        break;
    case 25:
        run.counterUntil = now;  // PK is not allowed here: the strike back ends at the next frame
        break;
    default:
        break;
    }
}

}  // namespace kovrane
