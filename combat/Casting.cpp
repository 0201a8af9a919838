/*
 * Each cast goes out through the one slot combat.pendingCast. castPsionic checks the psionic and
 * picks a target; a cast on oneself or on nobody fills the slot at once, any other is handed on
 * with its range, and castForward fills it with a cell. sendCastRequest then sends, keeps or drops
 * what the slot holds, so it can be called again while a cast waits. All times are game clock
 * seconds, and a cooldown of 0 or less means ready.
 */
#include "control/HuntRules.h"
#include "control/HuntSupplies.h"
#include "core/Game.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>

// Whether the own character may cast a psionic now, on whom or on which cell, and the cast request;
// the cooldown arithmetic and buff-group tests the HUD, automatic use and auto-hunt read.
namespace kovrane {

namespace {

constexpr float pendingWindow = 1.0f;   // a request stays unanswered this long at most
constexpr float keepThreshold = 0.3f;   // a cast this close to ready waits; a later one is dropped
constexpr float castSpacing = 0.2f;     // action lock after each request
constexpr float nearMonsterReach = 9;   // world units, strictly nearer
constexpr int32_t partyRange = 34;      // cells, for a support psionic on a party member

bool eBody(const Psionic& p) { return p.kind == 20 || p.kind == 21; }

}  // namespace

bool isSupportPsionic(const Psionic& p) {
    if (p.targetType != 1 && p.targetType != 2) return false;
    switch (p.kind) {
        case 3: case 4: case 7: case 8: case 15: case 20: case 21: return false;
        default: return true;
    }
}

// Group 0 means the kind shares no group, and isBuffGroupActive then answers false at once.
int32_t buffGroupOf(int32_t kind) {
    switch (kind) {
        case 1: case 6: case 11: case 12: case 16: case 19: case 20: case 30: return 1;
        case 13: case 14: case 15: return 2;
        default: return 0;
    }
}

float CombatState::cooldownLeft(const Psionic& p, float now, float& length) const {
    float ready;
    if (eBody(p)) {
        ready = eBodyReadyAt;
        length = static_cast<float>(p.cooldownMs) / 1000.0f;
    } else if (cooldownMode == 1) {
        length = static_cast<float>(p.cooldownMs) / 1000.0f;
        // In this mode all psionics count from the same last cast, each with its own length: 2 s
        // after a cast, a cooldown of 5000 ms has 3 s left.
        ready = lastCastAt + length;
    } else {
        ready = globalCooldownReadyAt;
        length = globalCooldownLength;
    }
    float left = ready - now;
    // The psionic's own entry decides only when it still runs and ends later than the cooldown
    // found above. With -3 left and an entry due in 2 s the result is 2; an entry already over
    // leaves -3. The length changes along with it, so both values describe the same cooldown.
    if (auto it = psiCooldowns.find(p.id); it != psiCooldowns.end() && it->second.readyAt - now > std::max(left, 0.0f)) {
        left = it->second.readyAt - now;
        length = it->second.length;
    }
    return left;
}

const Psionic* Game::findPsionic(int32_t id) const {
    for (const Psionic& p : combat.psionics)
        if (p.id == id) return &p;
    return nullptr;
}

float Game::psionicCooldownLeft(int32_t id) const {
    const Psionic* p = findPsionic(id);
    // A huge time left makes an unknown psionic fail a comparison with 0, just like one that is
    // cooling down.
    if (!p) return 1e9f;
    float length = 0;
    return combat.cooldownLeft(*p, now, length);
}

// A request for it went out within the pending window and the server has reported no cast since.
bool Game::isCastPending(int32_t id) const {
    // A cast reported up to 0.05 s before the sending still counts as the answer: for a request
    // sent at 10.00, a report at 9.97 ends the wait and one at 9.90 does not.
    return id == combat.lastCastSentId && now - combat.lastCastSentAt <= pendingWindow &&
           combat.lastCastAt < combat.lastCastSentAt - 0.05f;
}

bool Game::isStunned(int32_t id) const {
    auto e = combat.buffs.find(id);
    if (e == combat.buffs.end()) return false;
    auto b = e->second.find(stunBuff);
    return b != e->second.end() && b->second.end > now;
}

bool Game::buffNeedsRecast(int32_t kind) const {
    auto own = combat.buffs.find(ownId);
    if (own == combat.buffs.end()) return true;
    auto b = own->second.find(kind);
    // A buff with one second or less left already counts as gone, so its renewal can go out before
    // it ends.
    return b == own->second.end() || now + 1.0f >= b->second.end;
}

// Kinds 1 and 6 share group 1, so a running buff of kind 6 makes this true for kind 1. A buff of
// the asked kind itself and an endless one are passed over.
bool Game::isBuffGroupActive(int32_t kind, const std::vector<int32_t>& candidates) const {
    const int32_t group = buffGroupOf(kind);
    if (group == 0) return false;
    if (auto own = combat.buffs.find(ownId); own != combat.buffs.end())
        for (const auto& [other, times] : own->second)
            if (other != kind && buffGroupOf(other) == group && times.end != endlessBuff && times.end > now)
                return true;
    auto last = combat.lastBuffOfGroup.find(group);
    if (last == combat.lastBuffOfGroup.end() || last->second == kind) return false;
    // The group's last psionic counts only while it is still known and is among the candidates.
    return findPsionic(last->second) &&
           std::find(candidates.begin(), candidates.end(), last->second) != candidates.end();
}

namespace {

// Another living player in view.
const Entity* livePlayer(const Game& g, int32_t id) {
    if (id == 0 || id == g.ownId) return nullptr;
    auto it = g.entities.find(id);
    if (it == g.entities.end() || it->second.kind != KindPlayer || static_cast<int32_t>(it->second.hp) <= 0)
        return nullptr;
    return &it->second;
}

bool liveMonsterInView(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it != g.entities.end() && aliveMonster(it->second);
}

}  // namespace

void Game::castPsionic(int32_t id) {
    if (id < 0) return;
    const Psionic* p = findPsionic(id);
    if (!p) {
        showEventMessage(21, 0);
        return;
    }
    // An unanswered request or a running cooldown ends the call silently, so repeated presses
    // neither send twice nor fill the screen with messages.
    if (isCastPending(id)) return;
    if (psionicCooldownLeft(id) > 0) return;
    if (eBody(*p) && combat.combatXp <= 0) {
        showEventMessage(23, 0);
        return;
    }
    if (items.pp < p->ppCost) {
        showEventMessage(11, p->ppCost);
        return;
    }
    if (p->kind == 7) {
        castForward(id);
        return;
    }

    const int32_t selected = control.targetId;
    int32_t target = 0;
    // These types prefer the selected player if it may be attacked, then the selected monster,
    // then the nearest one within reach.
    const bool enemyType = p->targetType == 3 || p->targetType == 5;
    if (p->kind == 15) {
        if (!livePlayer(*this, selected)) return;
        target = selected;
    } else if (enemyType && livePlayer(*this, selected) && canAttackPlayer(selected)) {
        target = selected;
    } else if (p->targetType == 2) {
        // A selected player who may be attacked is taken only when it is also the party selection;
        // otherwise the target stays 0.
        if (livePlayer(*this, selected) && (selected == social.partySelectedId || !canAttackPlayer(selected)))
            target = selected;
    } else if (enemyType) {
        if (liveMonsterInView(*this, selected) && monsterAttackable(selected)) {
            target = selected;
        } else {
            target = nearestFightableMonster(*this, nearMonsterReach);
            if (target == 0) {
                notify(noMonsterNearText(language), 2.5f);
                return;
            }
            // The monster found becomes the selection, so the next cast tries it first.
            control.targetId = target;
        }
    }

    // No approach is needed here, so the request is tried at once; it may still wait in the slot
    // for a lock or a stun to end.
    if (target == 0 || target == ownId) {
        combat.pendingCast = PendingCast{id, target};
        sendCastRequest();
        return;
    }
    const bool member = std::any_of(social.party.begin(), social.party.end(), [target](const PartyMember& m) {
        return static_cast<int32_t>(m.id) == target;
    });
    // A party member can be reached from 34 cells even when the psionic's own range is 5.
    const int32_t range = member && !enemyType ? partyRange : p->range;
    if (stickWalking())
        setPendingCast(id, target, range);
    else
        setCastIntent(id, target, range);
}

void Game::sendCastRequest() {
    PendingCast& pending = combat.pendingCast;
    if (pending.psionic < 0) return;
    if (madeUp(pending.target)) {
        pending = PendingCast{};
        return;
    }
    // The slot stays filled here, so a later call can still send the cast.
    if (actionLockUntil > now || isStunned(ownId)) return;
    const Psionic* p = findPsionic(pending.psionic);
    float length = 0;
    const float left = p ? combat.cooldownLeft(*p, now, length) : 0;
    // With 0.5 s left the cast is dropped, with 0.2 s it stays in the slot, and at 0 or less it is
    // sent.
    if (!p || left > keepThreshold) {
        pending = PendingCast{};
        return;
    }
    if (left > 0) return;
    const auto id = static_cast<uint8_t>(pending.psionic);
    const auto target = static_cast<uint32_t>(pending.target);
    send(pending.hasCell ? castRequest(id, target, static_cast<int16_t>(pending.cellX),
                                       static_cast<int16_t>(pending.cellY))
                         : castRequest(id, target));
    // isCastPending compares these two with the server's last reported cast.
    combat.lastCastSentId = pending.psionic;
    combat.lastCastSentAt = now;
    if (pending.psionic != 46 && pending.psionic != 47) actionLockUntil = std::max(actionLockUntil, now + castSpacing);
    lockOnCast(pending.psionic, pending.target);  // a cast on another entity may lock it for repeats
    // The slot is emptied last because pending is a reference to it and the lines above still read
    // it; afterwards another call sends nothing.
    pending = PendingCast{};
}

// The farthest of the cells 5..1 ahead that is reachable from where the walk ends.
bool Game::forwardCastCell(int32_t direction, int32_t& x, int32_t& y, int32_t& steps) const {
    // Cells are counted from where the walk ends, not from where the character is drawn.
    const Cell from = control.motion.destinationCell(), step = directionStep(direction);
    for (int32_t n = 5; n >= 1; --n) {
        const int32_t cx = from.x + step.x * n, cy = from.y + step.y * n;
        // A cell outside the map is skipped rather than ending the search, since a nearer one may
        // still fit.
        if (cx < 0 || cy < 0 || cx >= world.map.walk.width || cy >= world.map.walk.height) continue;
        if (!canStep(cx, cy, 0, 0) || !isReachableWithinBox(from.x, from.y, cx, cy)) continue;
        x = cx, y = cy, steps = n;
        return true;
    }
    return false;
}

void Game::castForward(int32_t id) {
    if (!control.motion.initialised) return;
    int32_t x = 0, y = 0, steps = 0;
    // The search comes before the path and the intent are cleared, so a cast without a usable cell
    // leaves the walk untouched.
    if (!forwardCastCell(control.motion.direction, x, y, steps)) return;
    control.motion.path.clear();
    resetIntent();
    // The final 1 sets hasCell, which makes sendCastRequest choose the request that carries the
    // cell.
    combat.pendingCast = PendingCast{id, 0, x, y, 1};
    sendCastRequest();
}

}  // namespace kovrane
