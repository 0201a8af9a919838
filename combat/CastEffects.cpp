/*
 * Translates psionic ids and monster look codes into poses, numbered effects and sounds, and
 * writes the times that hold the own character. A player's cast pose goes into combat.castPoses
 * and a monster's into combat.timedPoses, where castPoseTime and timedPose read them and drop them
 * when they are over. For the own character both the weapon strike and the cast pose begin after
 * the walk time that is left. Both also raise actionLockUntil through std::max, so a later lock
 * already set is not cut short.
 */
#include "combat/PsiFx.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "world/LookQueries.h"
#include "world/Looks.h"
#include "world/Poses.h"

#include <algorithm>
#include <cmath>

// What a psionic cast or a monster skill starts besides the cast effect itself: poses, extra effects,
// the quake and the own cast lock.
namespace kovrane {

namespace {

Entity* castEntity(Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

}  // namespace

// Only a cooldown shorter than the base lowers the lock: with a base of 600 ms a cooldown of 400
// gives 400, while one of 2000 leaves 600. An unknown psionic, a cooldown of 0 and kinds 20 and 21
// keep the base.
int32_t Game::castLockMs(int32_t psionic) const {
    const int32_t base = castDelayMs > 0 ? castDelayMs : 600;
    const Psionic* p = findPsionic(psionic);
    if (p && p->kind != 20 && p->kind != 21 && p->cooldownMs > 0 && p->cooldownMs < base) return p->cooldownMs;
    return base;
}

void Game::psionicWeaponStrike(int32_t psionic, int32_t caster, int32_t target, int32_t direction) {
    // A cast pose left from an earlier cast is dropped first, so castPoseTime has nothing to show
    // for the caster over its swing.
    combat.castPoses.erase(caster);
    int32_t unusedHit = -1, unusedRanged = -1;
    playAttackEffect(caster, target, 0x82, unusedHit, unusedRanged);
    playCombatSound(caster, target, 1, -1, -1);
    Entity* c = castEntity(*this, caster);
    if (!c) return;
    // Psionic 63 gets a fixed start instead of the present time, so time measured from it is
    // already over ten seconds once the game clock has passed 0.
    c->attackStart = psionic == 63 ? -10.0f : now;
    if (caster == ownId) {
        const float w = walkTimeLeft();
        // The swing waits for the walk to end: with 0.25 s left it starts 250 ms ticks from now.
        combat.swingStartTicks = clock::ticks() + static_cast<uint32_t>(w * 1000);
        c->secondAttackWanted = 1;
        if (direction >= 0) {
            c->direction = c->drawnDirection = static_cast<uint8_t>(direction);
            control.motion.direction = static_cast<uint8_t>(direction);
        }
        // A character still walking keeps its walk action here; only a standing one is switched to
        // the attack at once, from the beginning of its animation.
        if (!ownWalking()) {
            c->drawnAction = ActAttack;
            c->animClock = 0;
        }
        // The pose is only ever shortened: an attack delay of 200 gives 2 and halves its length,
        // while 400 and more, or 0 and less, give 1.
        const float f = attackDelayMs >= 1 && attackDelayMs <= 399 ? 400.0f / static_cast<float>(attackDelayMs) : 1.0f;
        const PoseSubject who = poseSubjectOf(*c, ActAttack);
        combat.attackPoseUntil = now + w + attackPoseLength(world.looks, assets, who, attackPoseName(who)) / f;
        // The plain cast delay counts here, not castLockMs, so a psionic's short cooldown does not
        // shorten this lock.
        const float lock = static_cast<float>(castDelayMs > 0 ? castDelayMs : 600) / 1000.0f;
        actionLockUntil = std::max(actionLockUntil, now + lock);
        if (w > 0) actionLockUntil = std::max(actionLockUntil, now + w + lock);
        return;
    }
    // Another figure swings at its target: a monster in its timed attack pose, a player in its swing.
    if (c->kind == KindMonster) {
        // The direction is written after this call, into whatever timed pose the monster has by
        // then; with no such pose it is dropped.
        startHitReaction(caster, target, 1);
        if (direction >= 0)
            if (auto p = combat.timedPoses.find(caster); p != combat.timedPoses.end()) p->second.direction = direction;
    } else {
        c->secondAttackWanted = 1;
        const Entity* t = castEntity(*this, target);
        // A given direction wins; otherwise the caster faces the target's cell, and -1 is stored
        // when the target is not among the entities.
        c->attackDirection =
            direction >= 0 ? direction : t ? facingFromDelta(t->cellX - c->cellX, t->cellY - c->cellY) : -1;
    }
}

// The poses asked for here take hold on monsters only, because startTimedPose refuses other
// casters. Its result is ignored, so the effects start either way.
bool Game::castExtras(int32_t psionic, int32_t caster, int32_t target, int32_t direction) {
    auto pose = [&](int32_t k) { startTimedPose(caster, k, direction); };
    switch (psionic) {
    case 31: pose(6); startEffect(507, caster, caster, 0); return true;
    case 32:
        pose(177);
        // A caster that is not among the entities starts no quake. Setting the start time again
        // makes a running quake begin anew.
        if (entities.count(caster)) {
            combat.quakeMode = 1;
            combat.quakeStart = now;
        }
        return true;
    case 33: pose(178); return true;
    case 35: return true;
    case 36: pose(4); return true;
    case 37:
        pose(177);
        startEffect(37, target, target, 300);
        startEffect(210, target, target, 300);
        return false;
    case 38: pose(177); startEffect(38, target, target, 300); return false;
    case 39: case 255: pose(177); return false;
    case 40: pose(177); startEffect(211, caster, target, 0); return true;
    case 41:
        pose(177);
        startEffect(41, caster, target, 1400);
        startEffect(214, target, target, 1500);
        startEffect(215, target, target, 1500);
        startEffect(207, target, target, 1700);
        return false;
    case 48: startEffect(128, caster, target, 200); pose(177); return true;
    case 49: startEffect(1005, caster, target, 0); pose(177); return false;
    case 51: pose(5); startEffect(4, caster, target, 370); return false;
    case 52: pose(5); return false;
    case 55: pose(5); return true;
    case 56: pose(5); startEffect(1008, caster, target, 300); return false;
    case 57: startEffect(1006, caster, target, 0); pose(177); return false;
    case 58: case 59: pose(5); startEffect(1007, caster, target, 700); return false;
    default: pose(177); return true;
    }
}

void Game::playMonsterEffect(int32_t monster, int32_t target, int32_t kind) {
    const Entity* m = castEntity(*this, monster);
    if (!m || m->kind != KindMonster) return;
    const int32_t code = looksCodeOf(world.looks, *m);
    const Entity* t = castEntity(*this, target);
    // Effects meant for the target fall back to the own character when the target is not among the
    // entities.
    const int32_t U = t ? target : ownId;
    // With -1 startTimedPose uses the monster's drawn direction.
    const int32_t v = t ? directionIndex(8, m->drawnX, m->drawnY, t->drawnX, t->drawnY) : -1;
    // Pose 6 is the look's action "a6" and pose 5 its "attack2", as startTimedPose maps them. Kind
    // 2 starts no pose except for look code 204.
    if (kind != 2) startTimedPose(monster, 6, v);
    else if (code == 204) startTimedPose(monster, 5, v);
    combat.castPoses.erase(monster);
    switch (code) {
    case 125: startEffect(505, monster, ownId, 0); break;
    case 142: startEffect(500, monster, ownId, 0); break;
    case 148: startEffect(501, monster, ownId, 0); break;
    case 150: startEffect(502, monster, U, 370); break;
    case 152:
        startEffect(503, monster, monster, 370);
        startEffect(503, monster, monster, 420);
        break;
    case 179: startEffect(507, monster, U, 0); break;
    case 180: startEffect(506, monster, U, 0); break;
    case 186: startEffect(508, monster, U, 0); break;
    case 189: startEffect(509, monster, U, 0); break;
    case 204:
        if (kind == 1) {
            for (int32_t def : {510, 511, 512}) startEffect(def, monster, monster, 0);
            combat.quakeMode = 2;
            combat.quakeStart = now;
        }
        break;
    case 209: startEffect(126, monster, U, 900); break;
    case 211: startEffect(516, monster, monster, 0); break;
    case 212: startEffect(332, monster, monster, 0); break;
    case 213: startEffect(518, monster, monster, 0); break;
    case 214:
        startEffect(43, U, U, 0);
        startEffect(219, monster, monster, 0);
        break;
    case 215: startEffect(336, U, U, 0); break;
    default: break;
    }
    // The sound is asked for whatever the look code, even when the switch started no effect.
    playMonsterSound(monster, kind);
}

void Game::startCastPose(int32_t caster, int32_t direction, int32_t psionic) {
    Entity* c = castEntity(*this, caster);
    if (!c || c->kind != KindPlayer) return;
    Looks& looks = world.looks;
    // Pictures are warmed for a real direction even when the caller gives none, while the pose
    // itself keeps the -1 and so follows the entity's own facing.
    const int32_t warmDirection = direction >= 0 ? direction : c->drawnDirection;
    float length = 0.7f;  // a look that cannot be loaded
    if (c->transformLook < 0) {
        const std::string& folder = playerLookFolder(c->partsFolder);
        length = looks.actionSeconds(assets, folder, "cast", defaultPerDir("cast"));
        looks.warmPlayer(assets, c->partsFolder, playerLayers(*c, warmDirection), "cast", warmDirection, false);
    } else if (const LookDef* def = looks.loadLook(assets, c->transformLook)) {
        const std::string action = looks.resolveAction(assets, c->transformLook, "cast");
        auto a = def->actions.find(action);
        length = looks.actionSeconds(assets, def->dir, action, a != def->actions.end() ? a->second.perDir : 1);
        looks.warmLookLayers(assets, c->transformLook, action, warmDirection, 0, false);
    }
    const bool own = caster == ownId;
    float w = 0;
    const PlayerMotion& m = control.motion;
    // The longer axis decides the walk time left, so a diagonal step counts like a straight one:
    // 0.5 and 0.2 left at 400 ms a step give 0.2 s.
    if (own && m.stepping && items.stepMs > 0)
        w = std::max(std::fabs(static_cast<float>(m.lastReported.y) - m.y),
                     std::fabs(static_cast<float>(m.lastReported.x) - m.x)) *
            static_cast<float>(items.stepMs) / 1000.0f;
    CastPose pose;
    pose.direction = direction;
    // The start may lie ahead; until then castPoseTime returns false but keeps the record.
    pose.start = now + w;
    pose.length = length;
    // castPoseTime compares this with the later drawn action, and a change to anything but
    // standing ends the pose.
    pose.action = c->drawnAction;
    if (own) {
        const int32_t lock = castLockMs(psionic);
        combat.lastCastLockMs = lock;
        actionLockUntil = std::max(actionLockUntil, now + static_cast<float>(lock) / 1000.0f);
        if (w > 0) actionLockUntil = std::max(actionLockUntil, now + w + static_cast<float>(lock) / 1000.0f);
        // The pose is only sped up, never slowed: a cast delay of 300 gives 2, so a 0.7 s pose
        // takes 0.35 s.
        if (castDelayMs >= 1 && castDelayMs <= 599) pose.speed = 600.0f / static_cast<float>(castDelayMs);
    }
    combat.castPoses[caster] = pose;
    if (direction >= 0) {
        c->direction = c->drawnDirection = static_cast<uint8_t>(direction);
        if (own) control.motion.direction = static_cast<uint8_t>(direction);
    }
}

}  // namespace kovrane
