/*
 * Turns a plain frame name into the picture a layer can draw now. findLookPicture tries the larger
 * variants before the plain one, and lookPicture recolours the result through tintPixels. When the
 * wanted picture is still on its way, holdLastFrame and heldTexture put an earlier one in its
 * place and count the outcome in lookFrameStats. warmLayerFrames requests frames ahead of drawing.
 */
#include "world/FramePictures.h"

#include "assets/Assets.h"
#include "world/ContentFiles.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kovrane {

namespace {
const std::string kPlain = "looks/";
}

// Swaps the first six characters for the new prefix without checking that they are "looks/"; the
// min keeps substr from throwing on a shorter name, which then gives just "looks_hd/".
std::string hdLookName(const std::string& plain) { return "looks_hd/" + plain.substr(std::min(plain.size(), kPlain.size())); }
std::string x4LookName(const std::string& plain) { return "looks_x4/" + plain.substr(std::min(plain.size(), kPlain.size())); }

std::string plainLookName(const std::string& tableName) {
    const std::string_view name = std::string_view(tableName).substr(0, tableName.find('#'));
    for (const std::string_view variant : {std::string_view("looks_hd/"), std::string_view("looks_x4/")})
        if (name.starts_with(variant)) return kPlain + std::string(name.substr(variant.size()));
    return std::string(name);
}

std::string frameFileName(int32_t frame) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "/f%03d.png", frame);
    return buf;
}

Picture* plainLookPicture(Assets& assets, const std::string& name, int32_t& scale, bool& pending,
                          std::string* resolved, bool urgent) {
    scale = 1;
    if (Picture* p = assets.texture(name, urgent)) {
        if (resolved) *resolved = name;
        return p;
    }
    // No picture with pending false means give up; with pending true, ask again on a later frame.
    pending = !assets.isKnownMissing(name);
    return nullptr;
}

Picture* findLookPicture(Assets& assets, const std::string& name, int32_t& scale, bool tryX4, bool& pending,
                         std::string* resolved, bool urgent) {
    pending = false;
    if (noHdLooks.load()) return plainLookPicture(assets, name, scale, pending, resolved, urgent);
    // An x4 picture that is not ready never sets pending; the search just goes on with HD.
    if (tryX4) {
        std::string x4 = x4LookName(name);
        if (Picture* p = assets.texture(x4, urgent)) {
            scale = 4;
            if (resolved) *resolved = x4;
            return p;
        }
    }
    std::string hd = hdLookName(name);
    if (Picture* p = assets.texture(hd, urgent)) {
        scale = 2;
        if (resolved) *resolved = hd;
        return p;
    }
    // From here the plain picture is requested only once HD is known to be missing.
    if (assets.isKnownMissing(hd)) return plainLookPicture(assets, name, scale, pending, resolved, urgent);
    // The plain picture stands in while the HD one is being made.
    if (Picture* p = assets.peekTexture(name)) {
        scale = 1;
        if (resolved) *resolved = name;
        return p;
    }
    pending = true;
    return nullptr;
}

Picture* lookPicture(Assets& assets, const std::string& name, int32_t& scale, int32_t tint, bool* pending,
                     std::string* resolved, bool urgent) {
    bool waiting = false;
    Picture* p = findLookPicture(assets, name, scale, false, waiting, resolved, urgent);
    if (pending) *pending = waiting;
    if (!p || tint <= 0) return p;
    // With x4 left out of the search, scale is 2 for HD and 1 for plain, so it tells which name
    // the picture came from.
    const std::string source = scale == 2 ? hdLookName(name) : name;
    const std::string tag = "tint" + std::to_string(tint);
    bool tintPending = false;
    if (Picture* t = assets.tintedTexture(source, tag, tintPixels, tint, &tintPending)) {
        if (resolved) *resolved = source + "#" + tag;
        return t;
    }
    if (pending) *pending = tintPending;
    // On its way: the layer shows its held frame. Cannot be made: drawn untinted.
    return tintPending ? nullptr : p;
}

void tintPixels(uint8_t* pixels, int width, int height, int pitch, int tint) {
    if (!pixels || tint < 1 || tint > 6) return;
    for (int y = 0; y < height; ++y) {
        uint8_t* px = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < width; ++x, px += 4) {
            if (px[3] == 0) continue;
            const int r = px[0], g = px[1], b = px[2];
            int nr = r, ng = g, nb = b;
            switch (tint) {
                case 1: nr = g, ng = r, nb = b; break;
                case 2: nr = b, ng = g, nb = r; break;
                case 3: nr = r, ng = b, nb = g; break;
                case 4: nr = b, ng = r, nb = g; break;
                case 5: nr = g, ng = b, nb = r; break;
                default: {  // partial grey on a 5-bit scale
                    // Each channel is rounded to 0..31 and moved toward the average m by at most
                    // 15 steps. Red (255, 0, 0) gives v = 31, 0, 0 and m = 10; the clamps give 16,
                    // 10, 10, which scale back to (131, 82, 82).
                    const int v[3] = {(r * 31 + 127) / 255, (g * 31 + 127) / 255, (b * 31 + 127) / 255};
                    const int m = (v[0] + v[1] + v[2]) / 3;
                    int out[3];
                    for (int i = 0; i < 3; ++i) out[i] = std::clamp(m, v[i] - 15, v[i] + 15) * 255 / 31;
                    nr = out[0], ng = out[1], nb = out[2];
                }
            }
            px[0] = static_cast<uint8_t>(nr);
            px[1] = static_cast<uint8_t>(ng);
            px[2] = static_cast<uint8_t>(nb);
        }
    }
}

void fillLookItem(DrawItem& item, const Picture& picture, int32_t scale, float pivotX, float pivotY) {
    // Keeps the divisions below from dividing by zero. A picture 200 wide at scale 2 is drawn 100
    // wide, while src still covers all 200.
    scale = std::max(scale, 1);
    item.texture = picture.texture;
    item.src[0] = 0;
    item.src[1] = 0;
    item.src[2] = picture.width;
    item.src[3] = picture.height;
    item.w = picture.width / scale;
    item.h = picture.height / scale;
    item.pivotX = pivotX;
    item.pivotY = pivotY;
}

bool holdLastFrame(Assets& assets, HeldFrame* held, bool pending, DrawItem& item) {
    if (!pending) {  // known missing: nothing to wait for
        // Forgets the old frame, so a layer whose picture is missing does not later show one left
        // from before.
        if (held) held->name.clear();
        return false;
    }
    if (!held) {
        ++lookFrameStats.skipped;
        return false;
    }
    if (held->name.empty()) {
        ++lookFrameStats.waiting;
        return false;
    }
    if (Picture* q = assets.peekTexture(held->name)) {
        fillLookItem(item, *q, held->scale, held->pivotX, held->pivotY);
        item.additive = held->additive ? 1 : 0;
        ++lookFrameStats.held;
        return true;
    }
    ++lookFrameStats.skipped;  // the held picture was evicted meanwhile
    lookFrameStats.lastSkipped = held->name;
    return false;
}

Picture* heldTexture(Assets& assets, const std::string& name, std::string& heldName) {
    // Urgent only while drawingOwnLook is set and nothing is held yet; with a held name there may
    // be something to show meanwhile.
    const bool urgent = drawingOwnLook && heldName.empty();
    if (Picture* p = assets.texture(name, urgent)) {
        heldName = name;
        return p;
    }
    if (assets.isKnownMissing(name)) {
        heldName.clear();
        return nullptr;
    }
    if (heldName.empty()) {
        ++lookFrameStats.waiting;
        return nullptr;
    }
    if (Picture* q = assets.peekTexture(heldName)) {
        ++lookFrameStats.held;
        return q;
    }
    ++lookFrameStats.skipped;
    lookFrameStats.lastSkipped = heldName;
    return nullptr;
}

std::string warmFramePath(Assets& assets, const std::string& folder, int32_t frame, bool& hd) {
    // Frame 0 has to be asked first with the same hd variable, as later frames only read it.
    if (frame == 0) hd = !noHdLooks.load() && worldfiles::exists(assets, "looks_hd/" + folder + "/f000.png");
    return decidedFramePath(folder, frame, hd);
}

std::string decidedFramePath(const std::string& folder, int32_t frame, bool hd) {
    return (hd ? "looks_hd/" : "looks/") + folder + frameFileName(frame);
}

void Looks::warmLayerFrames(Assets& assets, const std::string& folder, int32_t frames, int32_t tint,
                            int32_t direction, bool all, int32_t* budget) {
    if (budget && *budget <= 0) return;
    frames = std::clamp(frames, 0, maxLookFrames);
    // Each direction owns one run: 96 frames give runs of 12, so direction 3 covers 36..47. Below
    // 8 frames a run is 1, and directions past the last frame get nothing.
    const int32_t run = std::max(frames / 8, 1);
    bool hd = false;
    // Called only to set hd; the returned path is not needed.
    warmFramePath(assets, folder, 0, hd);
    // Built exactly as in lookPicture, so that both name a recoloured picture alike.
    const std::string tag = "tint" + std::to_string(tint);
    for (int32_t i = 0; i < 8; ++i) {
        if (!all && i != (direction & 7)) continue;
        for (int32_t k = i * run; k < std::min(i * run + run, frames); ++k) {
            // The caller's counter drops by one per request and carries over between calls; null
            // means no limit. The test itself decrements, so a budget of 0 becomes -1 and is put
            // back to 0.
            if (budget && (*budget)-- <= 0) {
                *budget = 0;
                return;
            }
            const std::string path = decidedFramePath(folder, k, hd);
            if (tint < 1)
                assets.warm(path);
            else
                assets.prefetchTinted(path, tag, tintPixels, tint);
        }
    }
}

}  // namespace kovrane
