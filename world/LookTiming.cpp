/*
 * Turns elapsed time and walking distance into animation frames, using two optional content tables
 * read on first use. The timing table gives a rate and frame order per look key and action; the
 * stride table gives the distance one walk cycle covers per look folder. frameIndex and mobStride
 * load their table while its flag is unset, but timingOf only searches, so before the first load
 * it finds nothing. A missing table or entry falls back to built-in values.
 */
#include "core/Log.h"
#include "world/ContentFiles.h"
#include "world/Looks.h"
#include "world/WorldJson.h"

#include <algorithm>
#include <cmath>

namespace kovrane {

using nlohmann::json;

namespace {

const char* const kTimingFile = "looks/timing.json";
const char* const kStrideFile = "fx/mob_stride.json";

void loadTiming(Assets& assets, Looks& looks) {
    // While the file is not available the flag stays false and the next call asks again. Once it
    // is there, the flag is set before parsing, so a bad file is read and logged once.
    if (!worldfiles::available(assets, kTimingFile)) return;
    looks.timingLoaded = true;
    try {
        json doc = worldfiles::loadJson(assets, kTimingFile);
        if (!doc.is_object()) return;
        // Both sections fill one table: if a key and action occur in both, the entry under "looks"
        // replaces the one under "players".
        for (const char* section : {"players", "looks"}) {
            if (!doc.contains(section)) continue;
            for (const auto& [key, actions] : doc[section].items())
                for (const auto& [action, entry] : actions.items()) {
                    // An entry without fps or seq is still stored, with fps 0 and an empty seq,
                    // which the readers take as not given.
                    ActionTiming t;
                    if (entry.is_object() && entry.contains("fps")) t.fps = worldfiles::toF32(entry["fps"]);
                    if (entry.is_object() && entry.contains("seq"))
                        for (const json& n : entry["seq"]) t.seq.push_back(worldfiles::toI32(n));
                    looks.timing[key][action] = std::move(t);
                }
        }
    } catch (const std::exception& e) {
        logf("[looks] %s: %s (left out)", kTimingFile, cleanForLog(e.what()).c_str());
        looks.timing.clear();
    }
}

void loadStrides(Assets& assets, Looks& looks) {
    if (!worldfiles::available(assets, kStrideFile)) return;
    looks.strideLoaded = true;
    float lo = 0.6f, hi = 2.0f;
    std::map<std::string, float> strides;
    try {
        json doc = worldfiles::loadJson(assets, kStrideFile);
        if (doc.is_object()) {
            if (doc.contains("min")) lo = worldfiles::toF32(doc["min"]);
            if (doc.contains("max")) hi = worldfiles::toF32(doc["max"]);
            // Strides under 4 are left out, which also keeps zero and negative divisors away from
            // mobStride; a look left out walks at plain dt.
            if (doc.contains("looks") && doc["looks"].is_object())
                for (const auto& [dir, v] : doc["looks"].items())
                    if (v.is_number() && v.get<double>() >= 4) strides[dir] = worldfiles::toF32(v);
        }
    } catch (const std::exception& e) {
        logf("[looks] %s: %s (left out)", kStrideFile, cleanForLog(e.what()).c_str());
        lo = 0.6f;
        hi = 2.0f;
        strides.clear();
    }
    // The two ranges meet at 1, so the minimum cannot pass the maximum, as std::clamp in mobStride
    // requires. A file with min 3 and max 0.5 ends up with 1 and 1.
    looks.strideMin = std::clamp(lo, 0.1f, 1.0f);
    looks.strideMax = std::clamp(hi, 1.0f, 4.0f);
    looks.strides = std::move(strides);
}

}  // namespace

int32_t defaultPerDir(const std::string& action) {
    if (action == "walk") return 12;
    if (action == "run") return 8;
    if (action == "attack" || action == "attack2") return 7;
    return 4;
}

float defaultActionFps(const std::string& action) {
    if (action == "idle") return 5;
    if (action == "dead") return 10;
    return 12;
}

std::string lookedForAction(const std::string& wanted) {
    if (wanted == "hit2") return "a8";
    if (wanted == "pickup") return "aB";
    if (wanted == "cast") return "attack3";
    if (wanted == "dead2") return "dead";
    return wanted;
}

// Maps the name first, then falls back by what the look defines: "cast" becomes "attack3", then
// "attack" if that is absent. The fallbacks "attack" and "idle" are not checked themselves, and
// without a definition the mapped name is returned as it is.
std::string Looks::resolveAction(Assets& assets, int32_t id, const std::string& wanted) {
    std::string a = lookedForAction(wanted);
    const LookDef* def = loadLook(assets, id);
    if (!def) return a;
    if (def->actions.count(a)) return a;
    if (a == "attack2" || a == "attack3") return "attack";
    if (a == "run") return def->actions.count("walk") ? "walk" : "idle";
    return "idle";
}

const ActionTiming* Looks::timingOf(const std::string& key, const std::string& action) const {
    auto k = timing.find(key);
    if (k == timing.end()) return nullptr;
    auto a = k->second.find(action);
    return a == k->second.end() ? nullptr : &a->second;
}

int32_t Looks::frameIndex(Assets& assets, const std::string& key, const std::string& action, float t, int32_t frames,
                          bool loop) {
    if (!timingLoaded) loadTiming(assets, *this);
    const ActionTiming* e = timingOf(key, action);
    const float fps = e && e->fps > 0 ? e->fps : defaultActionFps(action);
    const bool useSeq = e && !e->seq.empty();
    const int64_t count = useSeq ? static_cast<int64_t>(e->seq.size()) : std::max(frames, 1);
    // Held far below the i64 limit; a pose that long has wrapped or stopped long before.
    const double since = t > 0 ? t : 0.0;
    // At 12 fps, 1.5 s gives 18 steps: with 8 frames a loop shows 18 % 8 = 2, a single run stays
    // on 7. The cap matters because converting a double beyond the int64 range is undefined.
    const double steps = std::min(since * fps, 4.0e18);
    int64_t k = static_cast<int64_t>(steps);
    k = loop ? k % count : std::min(k, count - 1);
    return useSeq ? e->seq[static_cast<size_t>(k)] : static_cast<int32_t>(k);
}

float Looks::actionSeconds(Assets& assets, const std::string& key, const std::string& action, int32_t frames) {
    // Called only so that the timing table gets loaded; the frame it returns is not needed.
    frameIndex(assets, key, action, 0, frames, false);
    const ActionTiming* e = timingOf(key, action);
    const int32_t count = e && !e->seq.empty() ? static_cast<int32_t>(e->seq.size()) : std::max(frames, 1);
    const float fps = e && e->fps > 0 ? e->fps : 12.0f;
    return static_cast<float>(count) / fps;
}

// Scales the walk cycle by the distance moved, within limits relative to dt. With a stride of 60,
// a cycle of 1 s and a move of 3, the advance is 0.05 s; at dt 0.016 and a maximum of 2 it is held
// to 0.032.
float Looks::mobStride(Assets& assets, int32_t id, float distance, float dt) {
    if (!strideLoaded) loadStrides(assets, *this);
    if (strides.empty()) return dt;
    const LookDef* def = loadLook(assets, id);
    if (!def) return dt;
    auto stride = strides.find(def->dir);
    auto walk = def->actions.find("walk");
    if (stride == strides.end() || walk == def->actions.end()) return dt;
    // Written as negated comparisons so that NaN also ends here and the clock stands still.
    if (!(distance >= 0.0001f) || !(dt > 0)) return 0;
    const float cycle = actionSeconds(assets, def->dir, "walk", walk->second.perDir);
    const float m = distance / stride->second * cycle;
    return std::clamp(m, dt * strideMin, dt * strideMax);
}

}  // namespace kovrane
