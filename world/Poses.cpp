/*
 * Decides whether a one-off pose still runs and how long an attack swing takes. poseSubjectOf
 * copies what the rules need out of an entity, and the other functions work from that copy and
 * from start times the caller owns. The hit and pick-up checks write -1 into that start time when
 * the pose is over, so asking them also changes state.
 */
#include "world/Poses.h"

#include "core/Entity.h"
#include "world/Looks.h"

#include <algorithm>

namespace kovrane {

namespace {
// A floor for the hit and pick-up lengths: a look whose action measures 0 seconds still shows the
// pose for a tenth of a second.
constexpr float kShortestPose = 0.1f;
}

// casting and ownMovedThisFrame stay false here, so a caller that wants them to end a pose sets
// them on the result.
PoseSubject poseSubjectOf(const Entity& e, uint8_t action) {
    PoseSubject who;
    who.kind = e.kind;
    who.lookId = static_cast<int32_t>(e.lookId);
    who.classFolder = e.partsFolder;
    who.lookOverride = e.transformLook;
    who.transformed = e.transformed;
    who.action = action;
    who.secondPose = e.secondAttackWanted != 0;  // a player's swing sets it, a new attack clears it
    return who;
}

bool hitPoseTime(Looks& looks, Assets& assets, float now, const PoseSubject& who, float& hitStart, float& t) {
    if (hitStart < 0) return false;
    const float d = now - hitStart;
    if (d < 0) return false;  // the blow has not landed yet

    // Ends the reaction for good. The two returns above leave hitStart alone, so a blow due later
    // can still start its reaction.
    auto end = [&] {
        hitStart = -1;
        return false;
    };
    float length = 0;
    if (who.kind == 0 && who.lookOverride < 0) {
        length = looks.actionSeconds(assets, playerLookFolder(who.classFolder), "hit", defaultPerDir("hit"));
    } else if (who.kind == 0) {
        if (looks.resolveAction(assets, who.lookOverride, "hit") != "hit") return end();
        length = kShortestPose;
        if (const LookDef* def = looks.loadLook(assets, who.lookOverride))
            if (auto a = def->actions.find("hit"); a != def->actions.end())
                length = looks.actionSeconds(assets, def->dir, "hit", a->second.perDir);
    } else {
        const LookDef* def = looks.loadLook(assets, who.lookId);
        if (!def) return end();
        auto a = def->actions.find("hit");
        if (a == def->actions.end()) return end();
        length = looks.actionSeconds(assets, def->dir, "hit", a->second.perDir);
    }
    // With a length of 0.05 the reaction lasts until 0.1; with 0.35 it ends at d = 0.35. Any
    // action but idle cuts it short.
    if (d >= std::max(kShortestPose, length) || who.action != 0 || (who.kind == 0 && who.casting)) return end();
    t = d;
    return true;
}

bool pickupPoseTime(Looks& looks, Assets& assets, float now, const PoseSubject& who, float& pickupStart,
                    int32_t pickupDir, float& t, int32_t& direction) {
    if (pickupStart < 0) return false;
    const float d = now - pickupStart;
    if (d < 0) return false;
    const float length =
        looks.actionSeconds(assets, playerLookFolder(who.classFolder), "pickup", defaultPerDir("pickup"));
    if (d >= std::max(kShortestPose, length) || who.action != 0 || who.lookOverride >= 0 || who.ownMovedThisFrame) {
        pickupStart = -1;
        return false;
    }
    if (pickupDir >= 0) direction = pickupDir;
    t = d;
    return true;
}

const char* attackPoseName(const PoseSubject& who) {
    // Folders 3 and 7 have no second swing.
    if (who.kind == 0 && who.secondPose && !who.transformed && (who.classFolder & 3) != 3) return "attack2";
    return "attack";
}

// An override look that cannot be loaded falls back to the timing of the player's own folder.
float attackPoseLength(Looks& looks, Assets& assets, const PoseSubject& who, const std::string& action) {
    if (who.lookOverride >= 0)
        if (const LookDef* def = looks.loadLook(assets, who.lookOverride)) {
            const std::string a = looks.resolveAction(assets, who.lookOverride, action);
            auto found = def->actions.find(a);
            const int32_t perDir = found != def->actions.end() ? found->second.perDir : 7;
            return looks.actionSeconds(assets, def->dir, a, perDir);
        }
    return looks.actionSeconds(assets, playerLookFolder(who.classFolder), action, defaultPerDir(action));
}

}  // namespace kovrane
