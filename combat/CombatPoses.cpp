/*
 * Turns stored start times into the pose and frame an entity shows now. startTimedPose records a
 * monster's pose, replacing its earlier one, while players' cast poses are put in combat.castPoses
 * elsewhere. castPoseTime and timedPose also clean up: the call that finds a pose over or broken
 * erases it. Whenever they return false, their output arguments are left as they were.
 */
#include "core/Game.h"
#include "world/Looks.h"

#include <algorithm>

// Cast poses of players and timed poses of monsters, as the world drawing asks for them.
namespace kovrane {

namespace {

bool walkingAction(uint8_t a) { return a == ActWalk || a == ActRun; }

// "m12_03" -> "m12B_03"; empty when the folder has no "_" at position 3 or later.
std::string variantFolderOf(const std::string& folder) {
    const size_t bar = folder.find('_');
    if (bar == std::string::npos || bar < 3) return {};
    // Only the first three characters are kept before the "B", so "m123_04" gives "m12B_04".
    return folder.substr(0, 3) + "B" + folder.substr(bar);
}

}  // namespace

bool Game::castPoseTime(int32_t id, const Entity& e, float& t, int32_t& direction) {
    auto it = combat.castPoses.find(id);
    if (it == combat.castPoses.end()) return false;
    const CastPose& pose = it->second;
    const float elapsed = now - pose.start;
    const float poseTime = elapsed * pose.speed;
    // The cast still waits for its start, so the record stays.
    if (poseTime < 0) return false;
    const bool own = id == ownId;
    float actionTime = e.animClock;
    // Undoes the attack speed-up so that the swing can be compared with game seconds: at a delay
    // of 200 an animation clock of 0.4 becomes 0.2. If the cast began 0.5 s ago, that swing is
    // newer and breaks the pose.
    if (own && attackDelayMs >= 1 && attackDelayMs <= 399) actionTime /= 400.0f / static_cast<float>(attackDelayMs);
    // A new action, or a new swing begun after the cast, breaks the pose.
    const bool broken = (e.drawnAction != ActStand && e.drawnAction != pose.action) ||
                        (e.drawnAction == ActAttack && actionTime < elapsed - 0.05f);
    if (!(poseTime < pose.length) || e.drawnAction == ActDead || broken) {
        combat.castPoses.erase(it);
        return false;
    }
    // Walking only hides the own pose at this point; what is left of it can show once the walk
    // ends.
    if (own && ownWalking()) return false;
    if (pose.direction >= 0) direction = pose.direction;
    t = poseTime;
    return true;
}

bool Game::startTimedPose(int32_t id, int32_t pose, int32_t direction) {
    auto it = entities.find(id);
    if (it == entities.end() || it->second.kind != KindMonster) return false;
    const Entity& e = it->second;
    const int32_t ownLook = static_cast<int32_t>(e.lookId);
    Looks& looks = world.looks;
    const LookDef* def = ownLook >= 0 ? looks.loadLook(assets, ownLook) : nullptr;
    if (!def) return false;

    static const char* const ownActions[] = {"attack", "attack2", "a6"};
    static const char* const variantActions[] = {"idle", "walk", "run", "attack", "attack2"};
    int32_t look = ownLook;
    std::string action;
    if (pose >= 4 && pose <= 6) {
        action = ownActions[pose - 4];
    } else if (pose >= 177 && pose <= 181) {
        const std::string variant = variantFolderOf(def->dir);
        if (variant.empty()) return false;
        // For "m12_03" this looks for "m12B_03" and then for "m12B_00"; a negative id counts as
        // not found.
        auto found = looks.dirToId.find(variant);
        if (found == looks.dirToId.end() || found->second < 0)
            found = looks.dirToId.find(def->dir.substr(0, 3) + "B_00");
        if (found == looks.dirToId.end() || found->second < 0) return false;
        look = found->second;
        def = looks.loadLook(assets, look);
        if (!def) return false;
        action = variantActions[pose - 177];
    } else {
        return false;
    }
    auto a = def->actions.find(action);
    // Nothing has been stored up to here, so a failed start leaves an earlier pose of this monster
    // running.
    if (a == def->actions.end()) return false;

    TimedPose p;
    p.lookId = look;
    p.action = action;
    p.direction = direction >= 0 ? direction : e.drawnDirection;
    p.start = now;
    p.length = looks.actionSeconds(assets, def->dir, action, std::max(a->second.perDir, 1));
    looks.warmLook(assets, look, action, p.direction, false, e.variant);
    combat.timedPoses[id] = std::move(p);
    return true;
}

bool Game::timedPose(int32_t id, const Entity& e, int32_t& look, std::string& action, int32_t& frame,
                     int32_t& direction) {
    auto it = combat.timedPoses.find(id);
    // A start that lies ahead hides the pose without erasing it.
    if (it == combat.timedPoses.end() || now < it->second.start) return false;
    TimedPose& p = it->second;
    const LookDef* def = world.looks.loadLook(assets, p.lookId);
    const LookAction* frames = nullptr;
    if (def)
        if (auto a = def->actions.find(p.action); a != def->actions.end()) frames = &a->second;
    const float elapsed = now - p.start;
    bool walking = walkingAction(e.drawnAction);
    // Once cleared, the hold does not return: a monster seen not walking loses it at once, and its
    // next walk ends the pose.
    if (p.hold && (!walking || elapsed >= 0.4f)) p.hold = 0;
    if (p.hold) walking = false;
    if (!frames || !(elapsed < p.length) || walking || e.drawnAction == ActDead) {
        combat.timedPoses.erase(it);
        return false;
    }
    const int32_t perDir = std::max(frames->perDir, 1);
    look = p.lookId;
    action = p.action;
    frame = world.looks.frameIndex(assets, def->dir, p.action, elapsed, perDir, false);
    // A picture set too small for eight directions has a single one: with 6 frames per direction,
    // fewer than 48 frames give direction 0.
    direction = frames->frames < 8 * perDir ? 0 : p.direction;
    return true;
}

}  // namespace kovrane
