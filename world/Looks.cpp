/*
 * Reads the look index and the look and player definitions from JSON content and keeps the results
 * in maps. loadIndex links ids to folders; loadLook and loadLayers go from id to folder to the
 * same look.json, each parsing it for its own cache. A file that is not available is not
 * remembered, so later calls ask again, while a file that fails to parse is remembered as
 * unusable. The index has to be loaded before looks are asked for, because an id it lacks is
 * cached as absent and loadIndex does not empty those caches.
 */
#include "world/Looks.h"

#include "content/Content.h"
#include "core/Log.h"
#include "world/ContentFiles.h"
#include "world/WorldJson.h"

#include <algorithm>
#include <array>

namespace kovrane {

std::atomic<bool> noHdLooks{false};
bool drawingOwnLook = false;
LookFrameStats lookFrameStats;

using nlohmann::json;

namespace {

// Both the name and the reason can carry text from content, so both are cleaned before logging.
void logBadFile(const std::string& name, const std::string& what) {
    logf("[looks] %s: %s (left out)", cleanForLog(name).c_str(), cleanForLog(what).c_str());
}

// Holds a count to 0..maxLookFrames: -3 becomes 0 and 5000 becomes 1000.
int32_t framesOf(const json& v) { return std::clamp(worldfiles::toI32(v), 0, maxLookFrames); }

// The members of a table that must be an object.
const json& table(const json& v, const std::string& what) {
    // The throw ends in the caller's catch, so one wrong table discards the whole definition, not
    // just that table.
    if (!v.is_object()) throw std::invalid_argument("\"" + what + "\" is not an object");
    return v;
}

}  // namespace

// The list order is the player index: 2 gives "_player3", -1 gives "_player" and 9 gives
// "_player16". The array is static, so the returned reference stays valid.
const std::string& playerLookFolder(int32_t index) {
    static const std::array<std::string, 8> folders = {"_player",   "_player9",  "_player3",  "_player6",
                                                       "_player11", "_player19", "_player13", "_player16"};
    return folders[static_cast<size_t>(std::clamp(index, 0, 7))];
}

void Looks::loadIndex(Assets& assets) {
    // Cleared before reading, so each early return below leaves an empty registry rather than the
    // previous one.
    idToDir.clear();
    dirToId.clear();
    const std::string name = "looks/looks.json";
    json doc;
    try {
        doc = worldfiles::loadJson(assets, name);
    } catch (const std::exception& e) {
        logBadFile(name, e.what());
        return;
    }
    if (doc.is_null()) return;
    if (!doc.is_array()) {
        logBadFile(name, "not a list of looks");
        return;
    }
    // Bad elements are counted and reported in one line at the end, and the good ones are still
    // kept.
    int32_t bad = 0;
    for (const json& e : doc) {
        if (!e.is_object() || !e.contains("id") || !e.contains("dir") || !e["dir"].is_string() ||
            !e["id"].is_number()) {
            ++bad;
            continue;
        }
        int32_t id = 0;
        // Even a numeric id can make the conversion throw; catching it here costs one element
        // instead of the whole index.
        try {
            id = worldfiles::toI32(e["id"]);
        } catch (const std::exception&) {
            ++bad;
            continue;
        }
        // A folder name becomes part of content paths: only plain relative names.
        std::string dir = e["dir"].get<std::string>();
        if (!phone::isSafeContentName(dir)) {
            ++bad;
            continue;
        }
        // Later elements win. If ids 5 and 7 both name folder "a", idToDir keeps both while
        // dirToId leads only to 7.
        idToDir[id] = dir;
        dirToId[dir] = id;
    }
    if (bad > 0) logBadFile(name, std::to_string(bad) + " elements without a usable id or folder");
}

// The bool beside each cached definition says whether it is usable, so failures are answered from
// the cache too. The pointer leads into a std::map element, which does not move when other looks
// are added.
const LookDef* Looks::loadLook(Assets& assets, int32_t id) {
    if (auto found = lookCache.find(id); found != lookCache.end())
        return found->second.second ? &found->second.first : nullptr;
    auto dir = idToDir.find(id);
    if (dir == idToDir.end()) {
        lookCache.emplace(id, std::make_pair(LookDef{}, false));
        return nullptr;
    }
    const std::string name = "looks/" + dir->second + "/look.json";
    // Returns without a cache entry, so the look can still load once its file has arrived.
    if (!worldfiles::available(assets, name)) return nullptr;

    LookDef def;
    bool ok = false;
    try {
        json doc = worldfiles::loadJson(assets, name);
        // Without pivotX the look is cached as unusable and nothing is logged. With it, pivotY, w
        // and h become required: at() throws when one is missing.
        if (doc.is_object() && doc.contains("pivotX")) {
            def.dir = dir->second;
            def.pivotX = worldfiles::toF32(doc["pivotX"]);
            def.pivotY = worldfiles::toF32(doc.at("pivotY"));
            def.w = worldfiles::toI32(doc.at("w"));
            def.h = worldfiles::toI32(doc.at("h"));
            def.top = doc.contains("top") ? worldfiles::toI32(doc["top"]) : 90;
            if (doc.contains("actions"))
                for (const auto& [action, a] : table(doc["actions"], "actions").items()) {
                    LookAction la;
                    la.frames = framesOf(a.at("frames"));
                    // At least 1, so code that divides by the frames per direction never meets
                    // zero.
                    la.perDir = std::clamp(worldfiles::toI32(a.at("perDir")), 1, maxLookFrames);
                    def.actions[action] = la;
                }
            ok = true;
        }
    } catch (const std::exception& e) {
        logBadFile(name, e.what());
        // Drops fields and actions filled in before the error, so no partial definition is kept.
        def = LookDef{};
        ok = false;
    }
    auto& entry = lookCache[id];
    entry = {std::move(def), ok};
    return ok ? &entry.first : nullptr;
}

// Needs "actions" but not pivotX, so it can succeed where loadLook gives null. A file without
// shadow or light tables still yields a result, with empty maps.
const LookLayers* Looks::loadLayers(Assets& assets, int32_t id) {
    if (auto found = layerCache.find(id); found != layerCache.end())
        return found->second.ok ? &found->second : nullptr;
    auto dir = idToDir.find(id);
    if (dir == idToDir.end()) {
        // A default LookLayers has ok false, which the lookup above answers as null.
        layerCache.emplace(id, LookLayers{});
        return nullptr;
    }
    const std::string name = "looks/" + dir->second + "/look.json";
    if (!worldfiles::available(assets, name)) return nullptr;

    LookLayers layers;
    try {
        json doc = worldfiles::loadJson(assets, name);
        if (doc.is_object() && doc.contains("actions")) {
            layers.ok = true;
            if (doc.contains("shadow"))
                for (const auto& [action, n] : table(doc["shadow"], "shadow").items()) layers.shadow[action] = framesOf(n);
            if (doc.contains("light"))
                for (const auto& [action, n] : table(doc["light"], "light").items()) layers.light[action] = framesOf(n);
        }
    } catch (const std::exception& e) {
        logBadFile(name, e.what());
        layers = LookLayers{};
    }
    LookLayers& entry = layerCache[id] = std::move(layers);
    return entry.ok ? &entry : nullptr;
}

const PlayerLookDef& Looks::loadPlayer(Assets& assets, int32_t index) {
    static const PlayerLookDef empty;
    // Clamped before the cache is searched, so -1 and 0 share one entry and one folder.
    index = std::clamp(index, 0, 7);
    if (auto found = playerCache.find(index); found != playerCache.end()) return found->second;
    const std::string name = "looks/" + playerLookFolder(index) + "/player.json";
    if (!worldfiles::available(assets, name)) return empty;

    PlayerLookDef def;
    try {
        json doc = worldfiles::loadJson(assets, name);
        if (doc.is_object()) {
            // Only pivotX sets loaded; the tables below are read either way, with pivots of 0 to
            // fall back on.
            if (doc.contains("pivotX")) {
                def.pivotX = worldfiles::toF32(doc["pivotX"]);
                def.pivotY = worldfiles::toF32(doc.at("pivotY"));
                def.w = worldfiles::toI32(doc.at("w"));
                def.h = worldfiles::toI32(doc.at("h"));
                def.loaded = true;
            }
            // Fills each missing pivot from the folder's own, which is why those are read first.
            // In a folder with pivot 50, 60, an action giving only pivotX 40 gets 40, 60.
            auto pivotOr = [](const json& o, const char* key, float fallback) {
                return o.contains(key) ? worldfiles::toF32(o[key]) : fallback;
            };
            if (doc.contains("actions"))
                for (const auto& [action, o] : table(doc["actions"], "actions").items()) {
                    PlayerAction a;
                    a.pivotX = pivotOr(o, "pivotX", def.pivotX);
                    a.pivotY = pivotOr(o, "pivotY", def.pivotY);
                    a.perDir = o.contains("perDir") ? std::clamp(worldfiles::toI32(o["perDir"]), 0, maxLookFrames) : 0;
                    def.actions[action] = a;
                }
            if (doc.contains("layerCanvas"))
                for (const auto& [part, actions] : table(doc["layerCanvas"], "layerCanvas").items())
                    for (const auto& [action, o] : table(actions, part).items()) {
                        // Only the pivots are taken for a layer canvas; perDir keeps its 0.
                        PlayerAction a;
                        a.pivotX = pivotOr(o, "pivotX", def.pivotX);
                        a.pivotY = pivotOr(o, "pivotY", def.pivotY);
                        def.layerCanvas[part + "/" + action] = a;
                    }
            // Only entries equal to "add" are stored; other values are skipped, so absence from
            // the set means not additive.
            if (doc.contains("blend"))
                for (const auto& [part, actions] : table(doc["blend"], "blend").items())
                    for (const auto& [action, v] : table(actions, part).items())
                        if (v.is_string() && v.get<std::string>() == "add") def.blend.insert(part + "/" + action);
        }
    } catch (const std::exception& e) {
        logBadFile(name, e.what());
        // The emptied definition is still cached below, so a bad file is not parsed again and
        // callers see loaded false.
        def = PlayerLookDef{};
    }
    return playerCache[index] = std::move(def);
}

}  // namespace kovrane
