// How far a figure reaches above its foot point, measured from the first
// opaque row of its frame pictures.

#include "assets/Assets.h"
#include "world/ContentFiles.h"
#include "world/FramePictures.h"
#include "world/Looks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovrane {

// Remembers a miss as well as a hit, so a file that turns up later stays absent here for as long
// as its entry is kept.
bool Looks::existsCached(Assets& assets, const std::string& name) {
    if (auto found = existsCache.find(name); found != existsCache.end()) return found->second;
    const bool there = worldfiles::exists(assets, name);
    existsCache.emplace(name, there);
    return there;
}

// Takes the highest reach over the frames of one direction, using only pictures that peekTexture
// already has. Others are queued for decoding, done is set to false and the best so far comes
// back. done is never set to true here, so a caller can start with true and pass the same flag
// through several layers.
int32_t Looks::visualTop(Assets& assets, const std::string& folder, int32_t frames, int32_t perDir,
                         int32_t direction, float pivotY, int32_t tint, bool dead, bool& done) {
    const int32_t d = direction & 7;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "|%d|%d|%d", d, tint, dead ? 1 : 0);
    // frames, perDir and pivotY are not part of the key, so one folder must always come with the
    // same values.
    const std::string key = folder + suffix;
    if (auto found = topCache.find(key); found != topCache.end()) return found->second;

    const int32_t n = std::clamp(perDir, 1, maxLookFrames);
    // With 4 frames per direction and 10 in all, direction 2 asks for frames 8, 9, 9 and 9 instead
    // of running past the end.
    const int32_t last = std::clamp(frames, 1, 8 * maxLookFrames) - 1;
    const bool hdAllowed = !noHdLooks.load();
    const std::string tag = tint >= 1 ? "#tint" + std::to_string(tint) : std::string();
    int32_t best = Looks::noTop;
    bool complete = true;
    // A dead figure is measured on the last frame of its direction alone.
    for (int32_t i = dead ? n - 1 : 0; i < n; ++i) {
        const std::string name = folder + frameFileName(std::min(d * n + i, last));
        const std::string hd = hdLookName(name);
        // An HD twin that is known missing or did not decode counts as absent.
        const bool hdUsable = hdAllowed && !assets.isKnownMissing(hd);
        Picture* p = nullptr;
        int32_t scale = 1;
        if (hdUsable) {
            if (tint > 0) p = assets.peekTexture(hd + tag);
            if (!p) p = assets.peekTexture(hd);
            // HD rows count half: with a pivot of 100, an HD top of 41 gives floor(100 - 20.5 +
            // 0.5) = 80, the same as a plain top of 20.
            if (p) scale = 2;
        }
        if (!p && tint > 0) p = assets.peekTexture(name + tag);
        if (!p) p = assets.peekTexture(name);
        if (p) {
            if (p->top < 0) {
                complete = false;  // not measured (a shrunk picture)
                continue;
            }
            // A pivot from content may be anything: kept within what an i32 holds.
            const double v = std::floor(static_cast<double>(pivotY) - static_cast<double>(p->top) / scale + 0.5);
            const int32_t value = static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
            best = std::max(best, value);
        } else if (hdUsable && existsCached(assets, hd)) {
            assets.queueDecode(hd, false);
            complete = false;
        } else if (!assets.isKnownMissing(name) && existsCached(assets, name)) {
            assets.queueDecode(name, false);
            complete = false;
        }
        // Else the frame has no picture at all and is left out.
    }
    if (complete) {
        // A partial maximum could still grow, so only a full measurement is kept, noTop included.
        topCache[key] = best;
        return best;
    }
    done = false;
    return best;
}

int32_t Looks::lookVisualTop(Assets& assets, int32_t id, int32_t direction, bool dead, int32_t tint, bool& done) {
    const LookDef* def = loadLook(assets, id);
    if (!def) {
        done = false;
        return Looks::noTop;
    }
    std::string a = dead ? "dead" : "idle";
    // When idle stands in for a missing dead action, the dead flag passed on is false too, so its
    // whole cycle is measured.
    if (!def->actions.count(a)) a = "idle";
    auto entry = def->actions.find(a);
    if (entry == def->actions.end()) return Looks::noTop;
    return visualTop(assets, "looks/" + def->dir + "/" + a, entry->second.frames, entry->second.perDir, direction,
                     def->pivotY, tint, dead && a == "dead", done);
}

int32_t Looks::playerVisualTop(Assets& assets, int32_t index, const std::string& part, int32_t direction, bool dead,
                               bool& done) {
    index = std::clamp(index, 0, 7);
    const PlayerLookDef& def = loadPlayer(assets, index);
    if (!def.loaded) {
        done = false;
        return Looks::noTop;
    }
    const std::string a = dead ? "dead" : "idle";
    auto entry = def.actions.find(a);
    if (entry == def.actions.end()) return Looks::noTop;  // no fallback for players
    float pivotY = entry->second.pivotY;
    // A layer with its own canvas is measured from that canvas's pivot, not from the action's.
    if (auto canvas = def.layerCanvas.find(part + "/" + a); canvas != def.layerCanvas.end())
        pivotY = canvas->second.pivotY;
    const int32_t n = entry->second.perDir > 0 ? entry->second.perDir : defaultPerDir(a);
    return visualTop(assets, "looks/" + playerLookFolder(index) + "/" + part + "/" + a, 8 * n, n, direction, pivotY, 0,
                     dead, done);
}

}  // namespace kovrane
