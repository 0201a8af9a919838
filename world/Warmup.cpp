// Warm-up and prefetch: the frame pictures a figure is about to need, asked
// for ahead of time. Everything here only stamps or queues work for the
// picture cache; nothing waits or draws.

#include "assets/Assets.h"
#include "core/Log.h"
#include "world/ContentFiles.h"
#include "world/FramePictures.h"
#include "world/Looks.h"
#include "world/WorldJson.h"

#include <algorithm>

namespace kovrane {

// Keyed by player folder index 0 to 7 and filled by prefetchPlayerCast on first need. A failed
// read is stored as well, so it is not tried again.
std::map<int32_t, PlayerCombatFrames> playerCombatFrames;

namespace {

const char* const kPlayerActions[] = {"idle", "walk", "run", "attack", "attack2"};

bool isPlayerAction(const std::string& action) {
    return std::find(std::begin(kPlayerActions), std::end(kPlayerActions), action) != std::end(kPlayerActions);
}

// Frames of all directions of a player action: the loaded definition's perDir, else the default.
int32_t playerFrames(const PlayerLookDef* def, const std::string& action) {
    // A definition with 7 per direction gives 56; one without the action, or with a count below 1,
    // gets the default.
    if (def)
        if (auto a = def->actions.find(action); a != def->actions.end() && a->second.perDir >= 1)
            return 8 * a->second.perDir;
    return 8 * defaultPerDir(action);
}

// Queues frames 0..frames-1 of a folder at low priority, within the request's budget.
void queueFolder(Assets& assets, const std::string& folder, int32_t frames, int32_t& budget) {
    // A folder is cut to what the budget has left: 32 frames with 20 left queues 20 and leaves 0
    // for the folders after it.
    frames = std::min(std::clamp(frames, 0, maxLookFrames), budget);
    if (frames <= 0) return;
    bool hd = false;
    // Frame 0 settles whether the folder uses HD; the answer in hd then names every frame.
    warmFramePath(assets, folder, 0, hd);
    for (int32_t k = 0; k < frames; ++k) assets.queueDecode(decidedFramePath(folder, k, hd), false);
    budget -= frames;
}

}  // namespace

// Stamps the frames of one direction, or of all when direction is negative. A null budget sets no
// limit. Folder names here lack the looks/ prefix that visualTop gets.
void Looks::warmFrames(Assets& assets, const std::string& folder, int32_t frames, int32_t direction,
                       int32_t* budget) {
    if (budget && *budget <= 0) return;
    frames = std::clamp(frames, 0, maxLookFrames);
    // 56 frames make blocks of 7, so direction 2 covers 14 to 20.
    const int32_t block = std::max(1, frames / 8);
    bool hd = false;
    if (warmPassOn) {
        // known refers to the map entry itself, so the answer written for the first wearer serves
        // every later one in the pass.
        auto [known, fresh] = warmPassHd.try_emplace(folder, false);
        if (fresh) warmFramePath(assets, folder, 0, known->second);
        hd = known->second;
    } else {
        warmFramePath(assets, folder, 0, hd);
    }
    for (int32_t i = 0; i < 8; ++i) {
        if (direction >= 0 && i != (direction & 7)) continue;
        for (int32_t k = i * block; k < std::min(i * block + block, frames); ++k) {
            // The last unit still pays for a frame; the next try takes the count to -1, and it is
            // put back to 0 for the callers' tests.
            if (budget && (*budget)-- <= 0) {
                *budget = 0;
                return;
            }
            assets.warm(decidedFramePath(folder, k, hd));
        }
    }
}

void Looks::warmLook(Assets& assets, int32_t id, const std::string& action, int32_t direction, bool all,
                     int32_t tint) {
    const LookDef* def = loadLook(assets, id);
    if (!def) return;
    int32_t budget = maxLookRequests;
    for (const auto& [name, entry] : def->actions) {
        // idle and walk are asked for along with the wanted action, so a figure that stops or
        // starts moving has them.
        if (!all && name != action && name != "idle" && name != "walk") continue;
        if (budget <= 0) break;
        const std::string folder = def->dir + "/" + name;
        if (tint > 0)
            warmLayerFrames(assets, folder, entry.frames, tint, direction, all, &budget);
        else
            warmFrames(assets, folder, entry.frames, all ? -1 : direction, &budget);
    }
}

void Looks::warmLookLayers(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t tint,
                           bool all) {
    const LookDef* def = loadLook(assets, id);
    const LookLayers* layers = loadLayers(assets, id);
    if (!def || !layers) return;
    int32_t budget = maxLookRequests;
    for (const auto& [name, entry] : def->actions) {
        if (!all && name != action && name != "idle") continue;
        if (budget <= 0) break;
        warmLayerFrames(assets, def->dir + "/" + name, entry.frames, tint, direction, all, &budget);
        // Shadows go without a tint while body and light get it; all three draw on the same
        // budget.
        if (auto s = layers->shadow.find(name); s != layers->shadow.end())
            warmLayerFrames(assets, def->dir + "/_shadow/" + name, s->second, 0, direction, all, &budget);
        if (auto l = layers->light.find(name); l != layers->light.end())
            warmLayerFrames(assets, def->dir + "/_light/" + name, l->second, tint, direction, all, &budget);
    }
}

void Looks::warmPlayer(Assets& assets, int32_t index, const std::vector<std::string>& keys, const std::string& action,
                       int32_t direction, bool all) {
    index = std::clamp(index, 0, 7);
    const PlayerLookDef* def = nullptr;
    // Only looks into the cache and loads nothing, so def can be null and the default counts then
    // apply.
    if (auto found = playerCache.find(index); found != playerCache.end()) def = &found->second;
    const std::string base = playerLookFolder(index) + "/";
    int32_t budget = maxLookRequests;
    for (const std::string& part : keys) {
        if (budget <= 0) break;
        const std::string folder = base + part + "/";
        if (all) {
            for (const char* name : kPlayerActions) {
                // Left out only when a loaded definition shows no second swing; until then it is
                // asked for with the default count.
                if (std::string(name) == "attack2" && def && def->loaded && !def->actions.count("attack2")) continue;
                warmFrames(assets, folder + name, playerFrames(def, name), -1, &budget);
            }
        } else {
            warmFrames(assets, folder + action, playerFrames(def, action), direction, &budget);
            if (action != "idle") warmFrames(assets, folder + "idle", 32, direction, &budget);
        }
        // The loop for all covers just kPlayerActions, so an action such as hit, pickup or cast is
        // added here.
        if (action != "suit" && !isPlayerAction(action))
            warmFrames(assets, folder + action, playerFrames(def, action), all ? -1 : direction, &budget);
    }
}

void Looks::prefetchLook(Assets& assets, int32_t id) {
    const LookDef* def = loadLook(assets, id);
    if (!def) return;
    int32_t budget = maxLookRequests;
    for (const auto& [name, entry] : def->actions) queueFolder(assets, def->dir + "/" + name, entry.frames, budget);
}

// The body and the layers each get a full budget of their own. All body actions are queued, but of
// the layers only idle, walk and run.
void Looks::prefetchLookLayers(Assets& assets, int32_t id) {
    prefetchLook(assets, id);
    const LookDef* def = loadLook(assets, id);
    const LookLayers* layers = loadLayers(assets, id);
    if (!def || !layers) return;
    int32_t budget = maxLookRequests;
    for (const auto& [prefix, table] : {std::make_pair("/_shadow/", &layers->shadow), std::make_pair("/_light/", &layers->light)})
        for (const auto& [name, frames] : *table)
            if (name == "idle" || name == "walk" || name == "run") queueFolder(assets, def->dir + prefix + name, frames, budget);
}

void Looks::prefetchPlayerCast(Assets& assets, int32_t index, const std::vector<std::string>& keys, bool combat) {
    index = std::clamp(index, 0, 7);
    const std::string base = playerLookFolder(index) + "/";
    if (combat && !playerCombatFrames.count(index)) {
        PlayerCombatFrames read;
        const std::string file = "looks/" + base + "player.json";
        try {
            nlohmann::json doc = worldfiles::loadJson(assets, file);
            if (doc.is_object() && doc.contains("actions") && doc["actions"].is_object()) {
                const nlohmann::json& actions = doc["actions"];
                auto framesOf = [&](const char* action, int32_t fallback) {
                    // Callers test contains first: operator[] on a const json object must not be
                    // given a missing key.
                    const nlohmann::json& a = actions[action];
                    const int32_t v = a.is_object() && a.contains("frames") ? worldfiles::toI32(a["frames"]) : fallback;
                    return std::clamp(v, 0, maxLookFrames);
                };
                read.cast = actions.contains("cast") ? framesOf("cast", 0) : 0;
                // An attack2 entry with no frames field counts as 56 frames, a missing entry as 0.
                read.attack2 = actions.contains("attack2") ? framesOf("attack2", 56) : 0;
            }
        } catch (const std::exception& e) {
            logf("[looks] %s: %s (left out)", cleanForLog(file).c_str(), cleanForLog(e.what()).c_str());
            // Drops a half-read result, so cast and attack2 are either both from the file or both
            // at their defaults.
            read = PlayerCombatFrames{};
        }
        playerCombatFrames[index] = read;
    }
    const PlayerCombatFrames combatFrames = combat ? playerCombatFrames[index] : PlayerCombatFrames{};
    const std::pair<const char*, int32_t> actions[] = {
        {"idle", 32}, {"walk", 96}, {"run", 64}, {"attack", 56}, {"attack2", combatFrames.attack2}};
    int32_t budget = maxLookRequests;
    for (const auto& [name, count] : actions) {
        // Leaves the loop instead of skipping, which works because the combat actions stand last
        // in the table.
        if (!combat && (std::string(name) == "attack" || std::string(name) == "attack2")) break;
        // Actions outside, layers inside: every layer is offered its idle before any gets walk, so
        // a short budget is spent on idle first.
        for (const std::string& part : keys) queueFolder(assets, base + part + "/" + name, count, budget);
    }
    if (!combat) return;
    for (const std::string& part : keys) {
        const std::string folder = base + part + "/cast";
        bool hd = false;
        warmFramePath(assets, folder, 0, hd);
        // The cast count holds for the whole player folder, but a single layer may lack cast
        // pictures, so its first frame is looked for before anything is queued.
        if (hd || worldfiles::exists(assets, "looks/" + folder + "/f000.png"))
            queueFolder(assets, folder, combatFrames.cast, budget);
    }
}

}  // namespace kovrane
