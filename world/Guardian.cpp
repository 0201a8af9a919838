/*
 * Finds the pictures and the description of a guardian. guardianFolder turns level, form and flags
 * into a folder, guardianFramePath names a frame file in it, and guardianLookIn reads the folder's
 * JSON once and caches it in the map, which for Game::guardianLook is world.guardianLooks. Until a
 * description has been read, the result is null and each later request tries again.
 */
#include "world/Guardian.h"

#include "core/Game.h"
#include "core/Log.h"
#include "world/ContentFiles.h"
#include "world/Looks.h"
#include "world/WorldJson.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kovrane {

namespace {

// The tier does not simply rise with level: level 33 gives b = 32 and tier 3, but level 34 falls
// back to tier 1. Levels of 1 and below count as b = 0.
int32_t guardianTier(int32_t level) {
    const int32_t b = std::max(0, level - 1);
    if (b <= 11) return 1;
    if (b <= 20) return 2;
    if (b <= 32) return 3;
    if (b <= 38) return 1;
    if (b <= 41) return 2;
    return 1;
}

// A count from a description: at least 1, and no more than frame files can be numbered.
int32_t countOr(const nlohmann::json& o, const char* key, int32_t fallback) {
    const int32_t v = o.contains(key) ? worldfiles::toI32(o[key]) : fallback;
    return std::clamp(v, 1, maxLookFrames);
}

}  // namespace

std::string guardianFolder(const EntityGear& options) {
    const int32_t tier = guardianTier(options.guardianLevel);
    const int32_t g = std::clamp(options.guardianForm, 0, 2);
    char buf[64];
    // Level 15 with form 1 is tier 2: with the flag it gives "looks/_guardian/G002_02", without it
    // 898 + 6 + 1, so "effects/Effect/eff905".
    if (options.flags & 0x01)
        std::snprintf(buf, sizeof buf, "looks/_guardian/G%03d_%02d", tier, g + 1);
    else
        std::snprintf(buf, sizeof buf, "effects/Effect/eff%03d", 898 + 3 * tier + g);
    return buf;
}

std::string guardianFramePath(const std::string& folder, bool light, const std::string& action, int32_t frame) {
    char file[24];
    std::snprintf(file, sizeof file, "f%03d.png", frame);
    // Effect folders hold one flat run of frames, so action is ignored, and an empty path means
    // there is no light picture.
    if (folder.starts_with("effects/")) return light ? std::string() : folder + "/" + file;
    return folder + "/" + (light ? "_light/" : "") + action + "/" + file;
}

const GuardianLook* guardianLookIn(std::map<std::string, GuardianLook>& table, Assets& assets,
                                   const std::string& folder) {
    // Creates an unloaded entry on first request. Map entries do not move when others are added,
    // so the returned pointer stays valid until the entry is erased.
    GuardianLook& entry = table[folder];
    if (entry.loaded) return &entry;
    const bool effect = folder.starts_with("effects/");
    const std::string file = folder + (effect ? "/pivot.json" : "/look.json");
    // Asking brings a remote description that is not here yet; a later request reads it.
    if (!worldfiles::available(assets, file)) return nullptr;
    // Filled separately, so a description that throws halfway leaves the cached entry untouched.
    GuardianLook read;
    try {
        nlohmann::json j = worldfiles::loadJson(assets, file);
        if (!j.is_object()) return nullptr;
        if (effect) {
            // A missing "px" returns quietly, while a missing "py" throws in at() and is logged
            // below.
            if (!j.contains("px")) return nullptr;
            read.pivotX = worldfiles::toF32(j["px"]);
            read.pivotY = worldfiles::toF32(j.at("py"));
            read.perDir = countOr(j, "perDir", 12);
            // Without a "frames" value, eight directions are assumed: perDir 12 gives 96, capped
            // at maxLookFrames.
            read.frames = countOr(j, "frames", std::min(read.perDir * 8, maxLookFrames));
        } else {
            if (!j.contains("pivotX")) return nullptr;
            read.pivotX = worldfiles::toF32(j["pivotX"]);
            read.pivotY = worldfiles::toF32(j.at("pivotY"));
            if (j.contains("actions") && j["actions"].is_object() && j["actions"].contains("idle")) {
                const nlohmann::json& idle = j["actions"]["idle"];
                if (idle.is_object()) {
                    read.perDir = countOr(idle, "perDir", 12);
                    read.frames = countOr(idle, "frames", std::min(read.perDir * 8, maxLookFrames));
                }
            }
            if (j.contains("timing") && j["timing"].is_object() && j["timing"].contains("idle")) {
                const nlohmann::json& idle = j["timing"]["idle"];
                if (idle.is_object() && idle.contains("fps")) read.fps = worldfiles::toF32(idle["fps"]);
            }
        }
    } catch (const std::exception& e) {
        // Unusable: stays unloaded; one line per folder, as the request repeats every frame.
        static std::set<std::string> logged;
        if (logged.insert(file).second)
            logf("[looks] %s: %s (left out)", cleanForLog(file).c_str(), cleanForLog(e.what()).c_str());
        return nullptr;
    }
    read.loaded = true;
    entry = read;
    return &entry;
}

const GuardianLook* Game::guardianLook(const std::string& folder) { return guardianLookIn(world.guardianLooks, assets, folder); }

}  // namespace kovrane
