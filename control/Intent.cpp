/*
 * Turns a single current intent (walk, attack, pick up, talk or cast) into movement and requests.
 * The setters replace the intent; actOnArrival then takes it forward with the elapsed time,
 * planning paths until the target is in reach and sending the matching request. Both sides share
 * control.intent and control.motion, and paths start from the motion's destination cell. An attack
 * intent persists after its request, while the others end, though a cast can hand over to an
 * attack. Talk target search, NPC turning, the queued cast and the weapon swap stand beside this
 * flow.
 */
#include "control/MotionRules.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "net/Requests.h"

#include <algorithm>
#include <cmath>

// Taps, keys, the HUD and auto-hunt only set the intent; the control step walks to
// it and, once in reach, the arrival action sends the request.
namespace kovrane {

namespace {

// Other kinds are not judged by HP, so an NPC or an item with no HP remains a valid target.
bool deadFighter(const Entity& e) {
    return (e.kind == KindPlayer || e.kind == KindMonster) && outOfHp(e.hp);
}

}  // namespace

Cell Game::entityCell(const Entity& e) const { return roundedCell(e.cellX, e.cellY); }

void Game::resetIntent() { control.intent = Intent{}; }

// The selection is updated even when the same attack is already set. In that case the intent is
// kept whole, including its retry timers and any wait after a cast.
void Game::setAttackIntent(int32_t id) {
    if (madeUp(id)) return;
    control.targetId = id;
    if (!control.autoHunt.running) control.hitTarget = id;
    Intent& in = control.intent;
    if (in.code == IntentAttack && in.targetId == id) return;  // the attack goes on at its cadence
    resetIntent();
    in.code = IntentAttack;
    in.targetId = id;
    in.range = weaponRange();
}

void Game::setPickUpIntent(int32_t id) {
    if (madeUp(id)) return;
    resetIntent();
    control.hitTarget = 0;
    control.intent.code = IntentPickUp;
    control.intent.targetId = id;
}

void Game::setTalkIntent(int32_t id) {
    if (madeUp(id)) return;
    pauseAutoHuntForManual();
    resetIntent();
    control.hitTarget = 0;
    control.intent.code = IntentTalk;
    control.intent.targetId = id;
}

void Game::setCastIntent(int32_t psionic, int32_t id, int32_t range) {
    if (madeUp(id)) return;
    Intent& in = control.intent;
    bool keep = false;
    // Must be worked out before resetIntent, because in refers to the live intent and its code and
    // target are about to be wiped. A cast on oneself, on no target or during auto-hunt never
    // resumes an attack.
    if (id != 0 && id != ownId && !control.autoHunt.running)
        keep = (in.code == IntentAttack && in.targetId == id) || psionic == 60 || psionic == 61 || psionic == 63;
    resetIntent();
    in.code = IntentCast;
    in.targetId = id;
    in.psionicId = psionic;
    in.range = std::max(range, 1);
    in.keepAttacking = keep;
}

void Game::walkToCell(int32_t x, int32_t y) {
    if (world.map.walk.width <= 0) return;
    x = clampCell(x);
    y = clampCell(y);
    resetIntent();
    control.hitTarget = 0;
    Intent& in = control.intent;
    in.code = IntentWalk;
    in.cell = {x, y};
    const Cell from = control.motion.destinationCell();
    // A failed search does not drop the walk: it is marked blocked and actOnArrival tries again
    // after 0.25. Tapping the cell already headed for is not treated as blocked.
    if (!findPath(*this, from.x, from.y, x, y, control.motion.path) && !(in.cell == from)) {
        in.blocked = 1;
        in.retryTime = 0.25f;
    }
}

bool Game::intentInReach(int32_t fx, int32_t fy) const {
    const Intent& in = control.intent;
    // A walk has no target entity to reach; actOnArrival ends it when its path and steps run out.
    if (in.code == IntentNone || in.code == IntentWalk) return false;
    auto it = entities.find(in.targetId);
    if (it == entities.end()) return false;
    const Cell f{fx, fy}, t = entityCell(it->second);
    if (!reachRule(in.code, in.range, f, t)) return false;
    // Talking and picking up need only the distance rule. Casts always need a clear line too, and
    // attacks need one when autoHuntNeedsClearLine says so.
    const bool clearLine = in.code == IntentCast || (in.code == IntentAttack && autoHuntNeedsClearLine());
    return !clearLine || isReachableWithinBox(f.x, f.y, t.x, t.y);
}

bool Game::pathToIntent() {
    Intent& in = control.intent;
    std::vector<Cell>& path = control.motion.path;
    const Cell from = control.motion.destinationCell();
    if (in.code == IntentWalk) return findPath(*this, from.x, from.y, in.cell.x, in.cell.y, path);
    auto it = entities.find(in.targetId);
    if (in.code == IntentNone || it == entities.end()) {
        path.clear();
        return false;
    }
    // Remembers where the target stood when this path was planned; actOnArrival measures its later
    // movement against this cell.
    in.cell = entityCell(it->second);
    const bool found = findPath(*this, from.x, from.y, in.cell.x, in.cell.y, path);
    if (found && !path.empty() && path.back() == in.cell) path.pop_back();  // stop beside the target
    // A path holding just the target's cell is empty after the pop and is reported as a failure.
    return found && !path.empty();
}

// Falls back to 1 for an empty hand, an unknown item or a range that is not positive, so callers
// get at least 1.
int32_t Game::weaponRange() const {
    const ItemRecord& weapon = items.worn[4];
    if (weapon.isEmpty()) return 1;
    const ItemInfo* info = data.findItem(weapon.itemId);
    return info && info->range > 0 ? info->range : 1;
}

// A negative facing leaves both the motion's and the drawn direction as they are.
void Game::sendAttack(int32_t target, int32_t facing) {
    if (madeUp(target)) return;
    send(attackRequest(static_cast<uint32_t>(target)));
    lockOnAttack(target);
    setActionLock(1);
    control.lastAttackTicks = clock::ticks();
    if (control.lastAttackTicks == 0) control.lastAttackTicks = 1;  // 0 means never
    if (auto own = entities.find(ownId); own != entities.end()) {
        own->second.secondAttackWanted = 0;
        if (facing >= 0) own->second.drawnDirection = static_cast<uint8_t>(facing);
    }
    if (facing >= 0) control.motion.direction = static_cast<uint8_t>(facing);
}

// The order of the checks matters: walks are finished first because they have no target entity,
// then the target must still exist and live, then busy states and unreported steps hold the action
// back, and only then is reach tested. An early return leaves the work for a later call.
void Game::actOnArrival(float dt) {
    // Runs even with no intent, because a pending cast can outlast the intent that made it.
    sendCastRequest();
    Intent& in = control.intent;
    PlayerMotion& m = control.motion;
    if (in.code == IntentNone) return;

    if (in.code == IntentWalk) {
        if (!m.path.empty()) return;
        if (!in.blocked) {
            // An empty path is not yet arrival; the intent remains until the steps have run out as
            // well.
            if (m.steps.empty()) resetIntent();
            return;
        }
        in.retryTime -= dt;
        if (in.retryTime > 0) return;
        in.blocked = 0;
        if (in.cell == m.destinationCell()) {
            if (m.steps.empty()) resetIntent();
            return;
        }
        pathToIntent();
        if (!m.path.empty()) return;
        // Counts in quarters: eight failures make 2.0 and still retry, the ninth makes 2.25 and
        // gives up. A successful path does not reset the count here.
        in.failures += 0.25f;
        if (in.failures <= 2) {
            in.blocked = 1;
            in.retryTime = 0.25f;
        } else {
            resetIntent();  // the ninth failure
        }
        return;
    }

    auto it = entities.find(in.targetId);
    if (it == entities.end() || deadFighter(it->second)) {
        resetIntent();
        m.path.clear();
        return;
    }
    // Talking is exempt, so a busy player can still start a conversation.
    if (in.code != IntentTalk && playerBusy()) return;
    // Holds the attack until a cast is recorded at about resumeTime or later, or until more than 1
    // has passed, so a cast that never goes out cannot block it for good.
    if (in.code == IntentAttack && in.resumePsionic >= 0) {
        // Give the cast just sent its pose before the attack resumes.
        if (now - in.resumeTime <= 1 && combat.lastCastAt < in.resumeTime - 0.05f) return;
        in.resumePsionic = -1;
    }
    // Step reports go out before any action request; if some are still held back, the action waits
    // with them.
    if (!m.unreported.empty()) {
        flushStepReports(true);
        if (!m.unreported.empty()) return;
    }

    const Cell f = m.destinationCell(), t = entityCell(it->second);
    if (!intentInReach(f.x, f.y)) {
        // The larger of the two axis differences: a target that went from (10, 10) to (11, 12) has
        // moved 2, enough to plan again at once.
        const int32_t moved = std::max(std::abs(t.x - in.cell.x), std::abs(t.y - in.cell.y));
        if (in.retryTime > 0) {
            in.retryTime -= dt;
            if (in.retryTime > 0) return;
        }
        in.repathTimer -= dt;
        // The current path is kept for up to 0.5 unless it has run out or the target has moved two
        // cells or more.
        if (in.repathTimer > 0 && !m.path.empty() && moved < 2) return;
        in.repathTimer = 0.5f;
        in.blocked = 0;
        if (pathToIntent()) {
            in.failures = 0;
        } else {
            in.retryTime = 0.25f;
            in.failures += 0.25f;
            // Sixteen failures add up to 4.0, which is not above the limit. An attack keeps
            // retrying, and a found path sets the count back to 0.
            if (in.code != IntentAttack && in.failures > 4) resetIntent();  // the seventeenth failure
        }
        return;
    }

    m.path.clear();
    // Attacks and pick-ups wait for the current step to nearly finish; talks and casts go ahead at
    // once.
    if ((in.code == IntentAttack || in.code == IntentPickUp) && walkTimeLeft() > 0.12f) return;
    const int32_t target = in.targetId;
    switch (in.code) {
    case IntentAttack: {
        const int32_t facing = facingFromDelta(static_cast<float>(t.x - f.x), static_cast<float>(t.y - f.y));
        if (!m.moved && facing >= 0) {
            m.direction = static_cast<uint8_t>(facing);
            if (auto own = entities.find(ownId); own != entities.end()) own->second.drawnDirection = m.direction;
        }
        // Zero ticks mean no attack so far, so the first one skips the cadence test.
        if (control.lastAttackTicks != 0 && !cadenceAllows(control.lastAttackTicks, clock::ticks(), items.attackIntervalMs))
            return;
        if (in.attackFacing == -1) in.attackFacingTicks = clock::ticks();
        in.attackFacing = facing >= 0 ? facing : m.direction;
        // Passing -1 keeps sendAttack from turning the player, since the turn above is
        // deliberately limited to when m.moved is false.
        sendAttack(target, -1);
        return;  // the intent stays: the next attack follows at the cadence
    }
    case IntentPickUp:
        pendingFacingTime = now;
        // Stores the offset from player to target: from (10, 10) to (11, 9) it is 1, -1.
        pendingFacing[0] = t.x - f.x;
        pendingFacing[1] = t.y - f.y;
        send(pickUpRequest(static_cast<uint32_t>(target)));
        setActionLock(1);
        resetIntent();
        return;
    case IntentTalk:
        send(talkRequest(static_cast<uint32_t>(target)));
        faceTargetToPlayer(target);
        resetIntent();
        return;
    case IntentCast: {
        // Both values are copied out because resetIntent below wipes the intent they come from.
        const int32_t psionic = in.psionicId;
        const bool keep = in.keepAttacking;
        // The casting code sends it, or keeps it for a later frame while the cooldown nearly ends.
        combat.pendingCast = PendingCast{psionic, target};
        sendCastRequest();
        resetIntent();
        // The reset intent is reused for the attack; setting resumePsionic arms the wait near the
        // top of this method.
        if (keep) {
            in.code = IntentAttack;
            in.targetId = target;
            in.range = weaponRange();
            in.resumePsionic = psionic;
            in.resumeTime = now;
        }
        return;
    }
    default:
        return;
    }
}

// Keeps two nearest NPCs, both strictly within 2.2. One whose lookId is negative when read as
// signed serves only as the fallback: at 0.5 away it still loses to an ordinary one at 2.0.
void Game::findTalkTarget() {
    control.talkTargetId = 0;
    control.talkTargetFallback = false;
    float best = 2.2f, bestFallback = 2.2f;
    int32_t fallback = 0;
    for (const auto& [id, e] : entities) {
        if (e.kind != KindNpc) continue;
        const float d = std::hypot(e.drawnX - ownX, e.drawnY - ownY);
        if (static_cast<int32_t>(e.lookId) >= 0) {
            if (d < best) best = d, control.talkTargetId = id;
        } else if (d < bestFallback) {
            bestFallback = d, fallback = id;
        }
    }
    if (control.talkTargetId == 0 && fallback != 0) {
        control.talkTargetId = fallback;
        control.talkTargetFallback = true;
    }
}

void Game::faceTargetToPlayer(int32_t id) {
    auto npc = entities.find(id);
    auto own = entities.find(ownId);
    if (npc == entities.end() || own == entities.end()) return;
    Entity& e = npc->second;
    if (e.kind != KindNpc || static_cast<int32_t>(e.lookId) < 0 || control.talkableMonsters.count(id)) return;
    if (e.drawnAction != ActStand) return;
    const LookDef* look = world.looks.loadLook(assets, static_cast<int32_t>(e.lookId));
    if (!look) return;
    auto idle = look->actions.find("idle");
    // Turning needs idle frames for eight directions: with 4 frames per direction, at least 32.
    if (idle == look->actions.end() || idle->second.perDir <= 0 || idle->second.frames < 8 * idle->second.perDir) return;
    const PlayerMotion& m = control.motion;
    // Prefers the motion's position and uses the player's entity cell until the motion is
    // initialised.
    const Cell a = m.initialised ? roundedCell(m.x, m.y) : entityCell(own->second), b = entityCell(e);
    const int32_t facing = facingFromDelta(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
    if (facing < 0) return;
    control.npcTurns[id] = NpcTurn{facing, e.drawnDirection};
}

// Holds one queued cast; a later call overwrites it. The current intent is not touched.
void Game::setPendingCast(int32_t psionic, int32_t target, int32_t range) {
    if (madeUp(target)) return;
    control.queued.queuedCastPsionic = psionic;
    control.queued.queuedCastTarget = target;
    control.queued.queuedCastRange = std::max(range, 1);
    control.queued.queuedCastTime = now;
}

void Game::requestWeaponSwap() {
    if (items.worn[4].isEmpty() && items.worn[5].isEmpty()) return;
    const uint32_t t = clock::ticks();
    // Unsigned subtraction keeps the one-second gap right when the tick counter wraps: from
    // 4294967000 to 200 is 496, so the swap is refused.
    if (items.lastSwapTicks != 0 && t - items.lastSwapTicks < 1000) return;
    send(swapWeaponRequest());
    // Zero is reserved for no swap yet, so a swap at tick 0 is stored as 1.
    items.lastSwapTicks = t == 0 ? 1 : t;
}

}  // namespace kovrane
