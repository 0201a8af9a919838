// Warm-up of the characters around the camera, a few per frame in a fixed rotation, and the
// preload of a player whose looks just changed. Both only queue work for the picture cache.

#include "world/WarmLooks.h"

#include "assets/Assets.h"
#include "core/Game.h"
#include "ui/Metrics.h"
#include "world/FrameRules.h"
#include "world/Poses.h"
#include "world/WorldJson.h"

#include <algorithm>

namespace kovrane {

// Adding the id to the frame staggers the others: id 7 comes up in frames 23, 53 and 83, id 8 one
// frame earlier each time.
bool warmDue(uint32_t id, bool own, uint32_t frame) {
    return own ? frame % warmOwnEvery == 0 : (id + frame) % warmOthersEvery == 0;
}

// For a view 1280 pixels wide the window runs from -640 to 1920.
bool inWarmWindow(float sx, float sy, int32_t width, int32_t height) {
    return sx >= -static_cast<float>(width / 2) && sx <= 1.5f * static_cast<float>(width) &&
           sy >= -static_cast<float>(height / 2) && sy <= 1.5f * static_cast<float>(height);
}

// Only players have a run of their own here; other kinds walk. An unknown code counts as idle.
const char* warmActionName(uint8_t action, bool player) {
    switch (action) {
    case ActWalk: return "walk";
    case ActRun: return player ? "run" : "walk";
    case ActAttack: return "attack";
    case ActDead: return "dead";
    default: return "idle";
    }
}

// Picks for each character that is due the action it shows now, then asks Looks for those frames.
// Monsters and NPCs leave the loop early; players go on to cast, swing and guardian frames.
void Game::warmLooks() {
    if (screen != 3) return;
    const uint32_t f = assets.frame;
    Looks& looks = world.looks;
    // Many characters wear the same layers: each folder's HD twin is looked for once in this pass.
    struct PassScope {
        // The destructor also runs on the early return below. Without it the HD answers of this
        // pass would be reused in the next one.
        Looks& looks;
        explicit PassScope(Looks& l) : looks(l) { looks.warmPassOn = true; }
        ~PassScope() {
            looks.warmPassOn = false;
            looks.warmPassHd.clear();
        }
    } pass(looks);
    int32_t n = 0;
    for (auto& entry : entities) {
        Entity& e = entry.second;
        if (e.kind == KindItem) continue;
        const bool own = static_cast<int32_t>(e.id) == ownId;
        if (!warmDue(e.id, own, f)) continue;
        if (!own) {
            const ScreenPoint s = worldToScreen(e.drawnX, e.drawnY);
            // This test stands before the count, so characters outside the window use up none of
            // the 24 places.
            if (!inWarmWindow(s.x, s.y, ScreenMetrics::width, ScreenMetrics::height)) continue;
            if (++n > warmOthersPerFrame) return;  // the lowest ids first; the rest wait for their next turn
        }
        const PoseSubject who = poseSubjectOf(e, e.action);
        std::string a = warmActionName(e.action, e.kind == KindPlayer);
        if (own && e.action == ActAttack) a = attackPoseName(who);
        float t = 0;
        int32_t ignored = 0;
        // Both checks may clear the entity's own start times. The hit is asked first and, while it
        // runs, the pick-up is not looked at.
        if (hitPoseTime(looks, assets, now, who, e.reactionDue, t)) {
            a = "hit";
        } else if (e.kind == KindPlayer &&
                   pickupPoseTime(looks, assets, now, who, e.pickupStart, e.pickupDirection, t, ignored)) {
            a = "pickup";
        }
        if (e.kind != KindPlayer) {
            if (e.secondAttackAvailable && a == "attack") a = "attack2";
            if (static_cast<int32_t>(e.lookId) >= 0)
                looks.warmLook(assets, static_cast<int32_t>(e.lookId), a, e.direction, false, e.variant);
            continue;
        }
        const int32_t tint = appearanceTint(e.lookId);
        // A transformation look passes the action through resolveAction and takes the tint; the
        // plain figure is warmed from its layer keys.
        auto warm = [&](const std::string& action, int32_t direction, bool all) {
            if (e.transformLook >= 0)
                looks.warmLookLayers(assets, e.transformLook, looks.resolveAction(assets, e.transformLook, action),
                                     direction, tint, all);
            else
                looks.warmPlayer(assets, e.partsFolder, playerLayers(e, direction), action, direction, all);
        };
        int32_t castDirection = -1;
        // A cast is asked for in addition to the action chosen above, in its own direction when it
        // has one.
        if (castPoseTime(static_cast<int32_t>(e.id), e, t, castDirection))
            warm("cast", castDirection >= 0 ? castDirection : e.direction, false);
        // The own character's swing is already named above; for others it is asked for during the
        // first second after attackStart.
        if (!own && e.attackStart > -1 && now - e.attackStart < 1.0f)
            warm(attackPoseName(who), e.attackDirection >= 0 ? e.attackDirection : e.direction, false);
        // own doubles as the all flag: every direction and the standard actions for the own
        // character, the shown direction for others.
        warm(a, e.direction, own);

        auto options = improve.gearMap.find(static_cast<int32_t>(e.id));
        if (options == improve.gearMap.end() || !gearGuardianShown(options->second)) continue;
        const std::string folder = guardianFolder(options->second);
        int32_t perDir = 12;  // the record is never read here, only used once the drawing has read it
        // Held to an eighth of maxLookFrames so that eight directions stay within it. With 12 per
        // direction, direction 2 covers frames 24 to 35.
        if (auto rec = world.guardianLooks.find(folder); rec != world.guardianLooks.end() && rec->second.loaded)
            perDir = std::clamp(rec->second.perDir, 1, maxLookFrames / 8);
        const std::string g = e.action == ActAttack ? "attack" : "idle";
        for (int32_t i = 0; i < 8; ++i) {
            if (!own && i != (e.direction & 7)) continue;
            for (int32_t k = i * perDir; k < i * perDir + perDir; ++k)
                for (bool light : {false, true})
                    if (const std::string path = guardianFramePath(folder, light, g, k); !path.empty())
                        assets.warm(path);
        }
    }
}

// Queues whole actions, not just the direction shown. For a player without a transformation look,
// attack and cast frames are included only for the own character.
void Game::preloadEntityLooks(const Entity& e) {
    if (noPrefetch || e.kind != KindPlayer) return;
    const bool own = static_cast<int32_t>(e.id) == ownId;
    Looks& looks = world.looks;
    if (e.transformLook < 0) {
        std::vector<std::string> keys = playerLayers(e, e.direction);
        keys.push_back("600");
        looks.prefetchPlayerCast(assets, e.partsFolder, keys, own);
    } else {
        looks.prefetchLookLayers(assets, e.transformLook);
    }
    auto options = improve.gearMap.find(static_cast<int32_t>(e.id));
    if (options == improve.gearMap.end() || !gearGuardianShown(options->second)) return;
    const std::string folder = guardianFolder(options->second);
    // Frame counts come from content: held to the f000..f999 names a folder can have.
    if (folder.rfind("effects/", 0) == 0) {
        // These folders take their frame count from guardianLook and have only idle queued,
        // without light; the others read look.json below.
        if (const GuardianLook* rec = guardianLook(folder)) {
            const int32_t frames = std::clamp(rec->frames, 0, maxLookFrames);
            for (int32_t k = 0; k < frames; ++k) assets.queueDecode(guardianFramePath(folder, false, "idle", k), false);
        }
        return;
    }
    const nlohmann::json j = worldfiles::loadJsonOrMissing(assets, folder + "/look.json");
    if (!j.is_object() || !j.contains("actions") || !j["actions"].is_object()) return;
    // Clamped as 64 bits before narrowing, so 5000000000 becomes maxLookFrames instead of
    // wrapping. Anything but an integer counts as 0.
    auto count = [](const nlohmann::json& v) {
        return v.is_number_integer() ? static_cast<int32_t>(std::clamp<int64_t>(v.get<int64_t>(), 0, maxLookFrames)) : 0;
    };
    char name[512];
    for (const auto& [action, entry] : j["actions"].items()) {
        if (!own && action != "idle") continue;
        const int32_t body = entry.is_object() && entry.contains("frames") ? count(entry["frames"]) : 0;
        int32_t light = 0;
        // The light counts sit in a table of their own beside the actions; an action missing there
        // has no light frames to queue.
        if (j.contains("light") && j["light"].is_object() && j["light"].contains(action)) light = count(j["light"][action]);
        for (int32_t k = 0; k < body; ++k) {
            std::snprintf(name, sizeof name, "%s/%s%s/f%03d.png", folder.c_str(), "", action.c_str(), k);
            assets.queueDecode(name, false);
        }
        for (int32_t k = 0; k < light; ++k) {
            std::snprintf(name, sizeof name, "%s/%s%s/f%03d.png", folder.c_str(), "_light/", action.c_str(), k);
            assets.queueDecode(name, false);
        }
    }
}

}  // namespace kovrane
