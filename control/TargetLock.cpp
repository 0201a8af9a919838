/*
 * Holds on to one target and keeps attacking or casting on it, and chooses targets for the attack,
 * cycle and lock buttons. lockOnAttack and lockOnCast record the target and the way it was engaged
 * in control.targetLock; tickTargetLock then checks on every call that the target is still valid
 * and renews the attack or cast when the player is idle. control.targetLocked is the player's
 * switch, while targetLock.lockedId is the target actually held, 0 for none. Locking is suspended
 * while auto-hunt runs.
 */
#include "control/HuntRules.h"
#include "core/Language.h"
#include "core/Game.h"
#include "devtools/Crowd.h"

#include <algorithm>
#include <cmath>

// The target lock, the attack button's choice of target and the target button's cycle.
namespace kovrane {

namespace {

constexpr float attackButtonReach = 6;  // world units, strictly nearer

bool isLockingPsionic(int32_t psionic) {
    return psionic == 2 || psionic == 4 || psionic == 5 || psionic == 8 || psionic == 10;
}

}  // namespace

void Game::lockOnAttack(int32_t id) {
    if (!control.targetLocked || control.autoHunt.running) return;
    TargetLock& lock = control.targetLock;
    // A different target starts from a fresh record, so the psionic used on the last one isn't
    // repeated on it; only previousId is carried over.
    if (id != lock.lockedId) lock = TargetLock{0, 0, -1, lock.previousId};
    lock.lockedId = id;
    lock.byAttack = 1;
}

void Game::lockOnCast(int32_t psionic, int32_t id) {
    if (!control.targetLocked || control.autoHunt.running || !isLockingPsionic(psionic) || id == 0 || id == ownId)
        return;
    TargetLock& lock = control.targetLock;
    if (id != lock.lockedId) {
        lock = TargetLock{0, 0, -1, lock.previousId};
        lock.lockedId = id;
    }
    // A pending mark belongs to the psionic that set it. Left in place, it could make the tick
    // give up on the new one too early.
    if (psionic != lock.psionicId) lock.castPending = 0;
    lock.psionicId = psionic;
    lock.lastCastTime = now;
}

// Reason 0 reports the target's death, 1 reports a cancelled lock, and 2 releases without a
// notice. Except on death, an attack or cast aimed at the locked target is dropped along with its
// path.
void Game::releaseTargetLock(int32_t reason) {
    const int32_t locked = control.targetLock.lockedId;
    if (locked == 0) return;
    Intent& in = control.intent;
    if (reason != 0 && (in.code == IntentAttack || in.code == IntentCast) && in.targetId == locked) {
        in = Intent{};
        control.motion.path.clear();
    }
    control.targetLock = TargetLock{};
    control.targetLock.previousId = locked;
    if (reason == 0)
        addChatNotice(pickLanguage(language, "잠금 대상 쓰러짐", "锁定的目标已死亡"), 1);
    else if (reason == 1)
        addChatNotice(pickLanguage(language, "대상 잠금 취소", "取消目标锁定"), 1);
}

// Has to run while the entity is still in the map: a monster found there counts as killed, while
// an id already erased is reported as a cancelled lock.
void Game::onLockedTargetRemoved(int32_t id) {
    if (id == 0 || id != control.targetLock.lockedId) return;
    auto it = entities.find(id);
    releaseTargetLock(it != entities.end() && it->second.kind == KindMonster ? 0 : 1);
}

void Game::tickTargetLock() {
    TargetLock& lock = control.targetLock;
    const int32_t locked = lock.lockedId;
    if (locked == 0) return;
    if (!control.targetLocked || control.autoHunt.running || screen != 3 || isDead()) {
        releaseTargetLock(2);
        return;
    }
    auto it = entities.find(locked);
    if (it == entities.end()) {
        releaseTargetLock(1);
        return;
    }
    const Entity& e = it->second;
    // Tested before the attack rules, so a kill is announced as a death and not as a cancelled
    // lock.
    if (outOfHp(e.hp) || (e.kind == KindMonster && e.action == ActDead)) {
        releaseTargetLock(0);
        return;
    }
    const bool allowed = e.kind == KindMonster ? monsterAttackable(locked)
                                               : e.kind == KindPlayer && canAttackPlayer(locked);
    if (!allowed || control.intent.code == IntentTalk) {
        releaseTargetLock(1);
        return;
    }
    // These states only pause the lock. It stays in place, and the attack goes on once they end.
    if (control.stickHeld || anyWindowOpen() || combat.pendingCast.psionic >= 0 || playerBusy()) return;
    const bool castPoseRuns = combat.castPoses.count(ownId) > 0;
    const bool attacking = control.intent.code == IntentAttack && control.intent.targetId == locked;
    if (!attacking && control.intent.code != IntentNone) return;

    if (lock.psionicId >= 0) {
        // A cast recorded up to 0.05 seconds before the request time still counts as its answer:
        // for a request at 10.00, anything from 9.95 on.
        const bool answered = combat.lastCastAt >= lock.lastCastTime - 0.05f;
        if (answered) lock.castPending = 0;
        const Psionic* psi = findPsionic(lock.psionicId);
        if (!psi) {
            lock.psionicId = -1;
        } else if (psionicCooldownLeft(lock.psionicId) > 0) {
            // A running cooldown shows that the cast went through. Control then falls to the plain
            // attack below, which fills the wait.
            lock.castPending = 0;
        } else if (items.pp >= psi->ppCost && (answered || now - lock.lastCastTime > 1.0f)) {
            if (lock.castPending) {
                // The last cast went unanswered for over a second: stop casting.
                lock.psionicId = -1;
                lock.castPending = 0;
            } else {
                lock.castPending = 1;
                lock.lastCastTime = now;
                control.targetId = locked;
                // A request left unanswered for over a second is caught by castPending on a later
                // tick, which ends the casting instead of repeating it forever.
                setCastIntent(psi->id, locked, psi->range);
            }
            return;
        }
    }
    // Only a lock made by an attack resumes attacking, and not during the player's own cast pose,
    // so a lock made by a cast alone never starts one.
    if (lock.byAttack && !attacking && !castPoseRuns) setAttackIntent(locked);
}

bool Game::targetAttackable() const {
    // With the lock switched off no selection passes, so pressAttack goes on to look for items and
    // nearby targets first.
    if (!control.targetLocked || control.targetId == 0) return false;
    auto it = entities.find(control.targetId);
    if (it == entities.end()) return false;
    if (it->second.kind == KindMonster) return aliveMonster(it->second) && monsterAttackable(control.targetId);
    return it->second.kind == KindPlayer && canAttackPlayer(control.targetId);
}

namespace {

bool selectedMonsterAttackable(const Game& g) {
    auto it = g.entities.find(g.control.targetId);
    return it != g.entities.end() && aliveMonster(it->second) && g.monsterAttackable(g.control.targetId);
}

}  // namespace

int32_t nearestFightableMonster(const Game& g, float reach) {
    int32_t best = 0;
    float bestDistance = reach;
    for (const auto& [id, e] : g.entities) {
        if (!aliveMonster(e) || isMadeUp(e)) continue;
        // Monsters that can be talked to are left out unless PK mode is on, so the button doesn't
        // attack them by accident.
        if (!g.control.pkMode && g.control.talkableMonsters.count(id)) continue;
        const float d = std::hypot(e.drawnX - g.ownX, e.drawnY - g.ownY);
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

const char* noMonsterNearText(int32_t language) { return pickLanguage(language, "근처에 몬스터가 없어요", "附近没有怪物"); }

// The first match wins: the attackable selection under the lock, an item within 1.2, a player, the
// selected monster, then the nearest monster. If nothing fits, the selection is cleared and a
// notice appears.
void Game::pressAttack() {
    const int32_t selected = control.targetId;
    if (targetAttackable()) {
        setAttackIntent(selected);
        return;
    }
    if (!stickWalking()) {
        int32_t item = 0;
        float bestDistance = 1.2f;
        for (const auto& [id, e] : entities) {
            if (e.kind != KindItem) continue;
            const float d = std::hypot(e.drawnX - ownX, e.drawnY - ownY);
            if (d < bestDistance) {
                bestDistance = d;
                item = id;
            }
        }
        if (item != 0) {
            control.hitTarget = 0;
            setPickUpIntent(item);
            return;
        }
    }
    // This 6 is measured in cells, unlike the monsters' reach, which is in world units.
    if (int32_t player = nearestAttackablePlayer(6)) {
        setAttackIntent(player);
        return;
    }
    if (selectedMonsterAttackable(*this)) {
        setAttackIntent(selected);
        return;
    }
    if (int32_t monster = nearestFightableMonster(*this, attackButtonReach)) {
        setAttackIntent(monster);
        return;
    }
    control.targetId = 0;
    notify(noMonsterNearText(language), 2.5f);
}

void Game::cycleTarget() {
    struct Candidate {
        int32_t id;
        float distance;
    };
    std::vector<Candidate> candidates;
    const float s = uiScale > 0 ? uiScale : 1.0f;
    for (const auto& [id, e] : entities) {
        if (e.kind != KindMonster || outOfHp(e.hp) || isMadeUp(e)) continue;
        if (!control.pkMode && control.talkableMonsters.count(id)) continue;
        // Inside the window, in window pixels.
        const ScreenPoint at = worldToScreen(e.drawnX, e.drawnY);
        // The reverse of toViewPoint: a view x of 300 at scale 2 with offset 40 is window pixel
        // 640.
        const float wx = at.x * s + static_cast<float>(viewOffsetX), wy = at.y * s + static_cast<float>(viewOffsetY);
        if (wx < 0 || wy < 0 || wx > static_cast<float>(windowW) || wy > static_cast<float>(windowH)) continue;
        candidates.push_back({id, std::hypot(e.drawnX - ownX, e.drawnY - ownY)});
    }
    if (candidates.empty()) {
        control.targetId = 0;
        notify(noMonsterNearText(language), 2.5f);
        return;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // Without a selection in the list the nearest is taken, otherwise the next farther one,
    // wrapping after the last. Distances are measured anew on each press, so the order can change
    // as things move.
    size_t pick = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].id == control.targetId) pick = (i + 1) % candidates.size();
    setAttackIntent(candidates[pick].id);
}

void Game::dropInvalidTarget() {
    auto it = entities.find(control.targetId);
    // Only players are dropped here; a selected monster or an id not in the map stays selected.
    if (control.targetId != ownId && it != entities.end() && it->second.kind == KindPlayer &&
        !canAttackPlayer(control.targetId))
        control.targetId = 0;
    control.selectedPlayerMark = 0;
}

// The HUD lock button: off releases the lock; on, without an attackable selection, picks a target.
void Game::toggleTargetLock() {
    control.targetLocked = !control.targetLocked;
    if (!control.targetLocked) {
        releaseTargetLock(1);
        return;
    }
    // The switch has to be flipped before this call, as targetAttackable is false while the lock
    // is off.
    if (targetAttackable()) return;
    int32_t pick = nearestAttackablePlayer(6);
    if (pick == 0 && selectedMonsterAttackable(*this)) pick = control.targetId;
    if (pick == 0) pick = nearestFightableMonster(*this, attackButtonReach);
    // Only selects and starts no attack. If nothing was found, the old selection stays.
    if (pick != 0) control.targetId = pick;
}

}  // namespace kovrane
