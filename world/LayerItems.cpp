// One draw item per layer of a figure: the body of a one-piece look, a player
// part, and the shadow and light layers around a body.

#include "assets/Assets.h"
#include "world/DrawList.h"
#include "world/FramePictures.h"
#include "world/Looks.h"

#include <algorithm>
#include <cstdio>

namespace kovrane {

namespace {

// Wraps any frame position into a run of the given length (at least 1).
int32_t wrapInRun(int32_t frame, int32_t run) { return (run + frame % run) % run; }

// The lookup every layer ends with: its own picture, else the held one. With a memo key the
// own picture found is kept for the layers after it that ask the same.
bool layerTail(Assets& assets, const std::string& name, int32_t tint, float pivotX, float pivotY, HeldFrame* held,
               DrawItem& item, bool part, bool tryX4, LayerMemo* memo = nullptr, const LayerKey* memoKey = nullptr) {
    // Only the own character asks urgently, and only while its held record is empty, when there is
    // no earlier frame to show in the meantime.
    const bool urgent = drawingOwnLook && held && held->name.empty();
    int32_t scale = 1;
    bool pending = false;
    std::string resolved;
    Picture* p = part ? findLookPicture(assets, name, scale, tryX4, pending, &resolved, urgent)
                      : lookPicture(assets, name, scale, tint, &pending, &resolved, urgent);
    if (!p) {
        // Known missing is an answer; one on its way is one for this frame.
        if (memo && memoKey) {
            LayerAnswer a;
            a.missing = !pending;
            a.pending = pending;
            a.usedAt = assets.frame;
            if (!pending) ++memo->found;
            memo->keep(assets, *memoKey, a, name);
        }
        return holdLastFrame(assets, held, pending, item);
    }
    fillLookItem(item, *p, scale, pivotX, pivotY);
    // The record takes the flag from the item, so a caller that wants an additive layer must set
    // it before calling layerTail.
    if (held) *held = HeldFrame{resolved, scale, pivotX, pivotY, item.additive != 0};
    if (memo && memoKey) {
        ++memo->found;
        LayerAnswer a;
        // The answer holds the bare texture and pointers to table entries. It stays usable only
        // because LayerMemo::follow drops answers whose pictures changed in the table.
        a.texture = item.texture;
        std::copy(std::begin(item.src), std::end(item.src), a.src);
        a.w = item.w;
        a.h = item.h;
        a.pivotX = item.pivotX;
        a.pivotY = item.pivotY;
        a.additive = item.additive;
        // The additive flag is left false here because answerFromMemo works it out again from the
        // item of whoever asks.
        a.held = HeldFrame{resolved, scale, pivotX, pivotY, false};
        // As the lookup marked them: a recoloured picture is marked used, its source used and drawn.
        a.uses[0] = p;
        a.usesDrawn[0] = 1;
        // A recoloured picture is named after its source with a tag behind '#': "body.png#7" leads
        // back to "body.png". Both entries are remembered so that later hits can mark both as
        // used.
        if (const size_t tag = resolved.find('#'); tag != std::string::npos) {
            a.usesDrawn[0] = 0;
            if (auto source = assets.textures.find(resolved.substr(0, tag)); source != assets.textures.end()) {
                a.uses[1] = &source->second;
                a.usesDrawn[1] = 1;
            }
        }
        a.usedAt = assets.frame;
        memo->keep(assets, *memoKey, a, name);
    }
    return true;
}

// A key for the memo, or false when this lookup goes by name (the own character, long names).
bool memoKeyOf(const LayerMemo& memo, uint8_t kind, int32_t id, const std::string& part, const std::string& action,
               int32_t direction, int32_t frame, int32_t tint, bool tryX4, LayerKey& key) {
    if (drawingOwnLook || !memo.on) return false;
    key.kind = kind;
    key.id = id;
    // Directions that differ by a multiple of 8 share a key: 9 is stored as 1. The frame is stored
    // as asked, before wrapping, so frames 0 and 12 of a 12-frame run have separate keys.
    key.direction = static_cast<uint8_t>(direction & 7);
    key.frame = frame;
    key.tint = tint;
    key.tryX4 = tryX4 ? 1 : 0;
    // When either name is too long the key is left half filled, and callers must not use it.
    return packLayerName(part, key.part) && packLayerName(action, key.action);
}

// The memo's answer into the item and the held record, as the lookup that found it wrote them; found
// is what the lookup returned. False when the memo has no answer.
bool answerFromMemo(LayerMemo& memo, Assets& assets, const LayerKey& key, DrawItem& item, HeldFrame* held,
                    bool setsAdditive, bool& found) {
    const LayerAnswer* a = memo.find(assets, key);
    if (!a) return false;
    ++memo.shared;
    // The lookup is not repeated, but each asker falls back on its own held record.
    if (a->pending) {
        found = holdLastFrame(assets, held, true, item);
        return true;
    }
    found = !a->missing;
    // Clears the held name so that a frame from before cannot come back for a layer known to be
    // missing.
    if (a->missing) {
        if (held) held->name.clear();
        return true;
    }
    item.texture = static_cast<SDL_Texture*>(a->texture);
    std::copy(std::begin(a->src), std::end(a->src), item.src);
    item.w = a->w;
    item.h = a->h;
    item.pivotX = a->pivotX;
    item.pivotY = a->pivotY;
    // Player parts take the flag from the memo because it belongs to the layer. Bodies and shadows
    // pass false and keep what their caller put in the item.
    if (setsAdditive) item.additive = a->additive;
    if (held) {
        // Skips the string copy in the common case where the same picture is still held.
        if (held->name != a->held.name) held->name = a->held.name;
        held->scale = a->held.scale;
        held->pivotX = a->held.pivotX;
        held->pivotY = a->held.pivotY;
        held->additive = item.additive != 0;
    }
    return true;
}

// For dir "wolf", prefix "_shadow/" and action "idle" the name starts "looks/wolf/_shadow/idle";
// an empty prefix gives the body itself.
std::string bodyName(const std::string& dir, const std::string& prefix, const std::string& action, int32_t number) {
    return "looks/" + dir + "/" + prefix + action + frameFileName(number);
}

}  // namespace

size_t LayerKeyHash::operator()(const LayerKey& k) const noexcept {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    auto mix = [&](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    mix(k.action);
    mix(k.part);
    // The casts to unsigned come before widening: a negative id would otherwise spread its sign
    // over the frame in the upper half.
    mix(static_cast<uint32_t>(k.id) | static_cast<uint64_t>(static_cast<uint32_t>(k.frame)) << 32);
    // Tint fills bits 0 to 31, kind starts at 32, direction at 40 and tryX4 at 48, so the fields
    // cannot overlap.
    mix(static_cast<uint32_t>(k.tint) | static_cast<uint64_t>(k.kind) << 32 | static_cast<uint64_t>(k.direction) << 40 |
        static_cast<uint64_t>(k.tryX4) << 48);
    // Folds high bits into the low ones, which a hash table may use alone to choose its bucket.
    return static_cast<size_t>(h ^ (h >> 29));
}

bool packLayerName(const std::string& name, uint64_t& packed) {
    // Seven bytes are the limit because the eighth holds the length.
    if (name.size() > 7) return false;
    // The bytes and, in the top byte, the length: "a" and "a\0" differ.
    packed = static_cast<uint64_t>(name.size()) << 56;
    // The first character lands in the lowest byte: "run" becomes 0x03000000006E7572. The cast to
    // uint8_t keeps bytes above 127 from setting the bits over them.
    for (size_t i = 0; i < name.size(); ++i) packed |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    return true;
}

// Brings the memo up to date with the picture table. It has to run before an answer is read or
// stored, since answers point into that table.
void LayerMemo::follow(const Assets& assets) {
    // The switch can change which picture a name leads to, so no answer survives it. The two flags
    // differ here, so flipping the stored one makes it match.
    if (noHdLooks.load() != noHd) {
        clear();
        noHd = !noHd;
    }
    // Forget what the table changes since the last look touched.
    for (; seenChanges != assets.tableChanges; ++seenChanges) {
        // Without a name for the change there is no telling which answers it touches, so
        // everything goes and the remaining changes are skipped.
        const std::string* changed = assets.tableChange(seenChanges + 1);
        if (!changed || changed->empty()) {
            clear();
            seenChanges = assets.tableChanges;
            break;
        }
        // One picture can serve many keys, and byName lists them all under the plain look name, so
        // a single change drops each of them.
        if (auto under = byName.find(plainLookName(*changed)); under != byName.end()) {
            for (const LayerKey& k : under->second) answers.erase(k);
            byName.erase(under);
        }
    }
}

const LayerAnswer* LayerMemo::find(const Assets& assets, const LayerKey& key) {
    // The first question of a new frame moves the counters to foundLast and sharedLast, which then
    // hold the whole of the frame before.
    if (assets.frame != frame) {
        frame = assets.frame;
        foundLast = found;
        sharedLast = shared;
        found = shared = 0;
    }
    follow(assets);
    auto it = answers.find(key);
    if (it == answers.end()) return nullptr;
    LayerAnswer& a = it->second;
    // A pending answer counts only in the frame that stored it. In the next one the caller looks
    // again and keep replaces it.
    if (a.pending) return a.usedAt == assets.frame ? &a : nullptr;
    // A hit goes past the normal lookup, so the pictures are marked here, once per frame; without
    // it, pictures still on screen would look unused.
    if (a.usedAt != assets.frame) {
        a.usedAt = assets.frame;
        for (int i = 0; i < 2; ++i) {
            if (!a.uses[i]) continue;
            a.uses[i]->lastUsed = assets.frame;
            if (a.usesDrawn[i]) a.uses[i]->drawn = 1;
        }
    }
    return &a;
}

void LayerMemo::keep(const Assets& assets, const LayerKey& key, const LayerAnswer& answer,
                     const std::string& plainName) {
    // The lookup saw the changes it made itself (a picture it loaded): they do not undo its answer.
    follow(assets);
    // Bounded: a long run through many looks starts again rather than growing without end.
    if (answers.size() >= (size_t{1} << 17)) clear();
    auto [it, fresh] = answers.insert_or_assign(key, answer);
    // Lists a key only when it is new: replacing a pending answer with a found one must not enter
    // it twice.
    if (fresh) byName[plainLookName(plainName)].push_back(key);
}

// The counters, noHd and seenChanges stay as they are; follow sets the latter two itself after
// clearing.
void LayerMemo::clear() {
    answers.clear();
    byName.clear();
}

// The memo key holds the action asked for, so an answer that fell back to "idle" is found again
// under the original name. A look or action that cannot be resolved returns false without touching
// the held record or the memo.
bool Looks::frameTexture(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t frame,
                         DrawItem& item, HeldFrame* held, int32_t tint) {
    LayerKey key;
    const bool memo = memoKeyOf(layerMemo, 1, id, {}, action, direction, frame, tint, false, key);
    bool found = false;
    if (memo && answerFromMemo(layerMemo, assets, key, item, held, false, found)) return found;
    const LookDef* def = loadLook(assets, id);
    if (!def) return false;
    auto entry = def->actions.find(action);
    if (entry == def->actions.end()) entry = def->actions.find("idle");
    if (entry == def->actions.end()) return false;
    const int32_t perDir = std::max(entry->second.perDir, 1);
    const int32_t last = std::max(entry->second.frames, 1) - 1;
    // Each direction is a block of perDir frames: frame 14 in direction 3 with 12 per direction
    // gives 2 + 36 = 38. A short sheet is capped at its last frame.
    const int32_t number = std::min(wrapInRun(frame, perDir) + perDir * (direction & 7), last);
    return layerTail(assets, bodyName(def->dir, "", entry->first, number), tint, def->pivotX, def->pivotY, held, item,
                     false, false, memo ? &layerMemo : nullptr, &key);
}

bool Looks::partFrameTexture(Assets& assets, int32_t index, const std::string& part, const std::string& action,
                             int32_t direction, int32_t frame, DrawItem& item, bool tryX4, HeldFrame* held) {
    // The index is clamped before the key is made, so out-of-range values share the answers of 0
    // or 7.
    const int32_t i = std::clamp(index, 0, 7);
    LayerKey memoKey;
    const bool memo = memoKeyOf(layerMemo, 2, i, part, action, direction, frame, 0, tryX4, memoKey);
    bool found = false;
    if (memo && answerFromMemo(layerMemo, assets, memoKey, item, held, true, found)) return found;
    const PlayerLookDef& def = loadPlayer(assets, i);
    if (!def.loaded) return false;
    std::string a = action;
    const PlayerAction* entry = nullptr;
    if (auto found = def.actions.find(action); found != def.actions.end()) {
        entry = &found->second;
    } else if (action != "walk" && action != "run" && action != "attack" && action != "attack2") {
        // Only other actions fall back to "idle". The four named above keep their own name even
        // without a record and use the default run length.
        a = "idle";
        if (auto idle = def.actions.find(a); idle != def.actions.end()) entry = &idle->second;
    }
    const int32_t run = entry && entry->perDir > 0 ? entry->perDir : defaultPerDir(a);
    const int32_t number = wrapInRun(frame, run) + run * (direction & 7);
    float pivotX = entry ? entry->pivotX : def.pivotX;
    float pivotY = entry ? entry->pivotY : def.pivotY;
    // The same "part/action" key serves two tables: a canvas entry replaces the pivot of the
    // action, and a blend entry makes the layer additive.
    const std::string key = part + "/" + a;
    if (auto canvas = def.layerCanvas.find(key); canvas != def.layerCanvas.end()) {
        pivotX = canvas->second.pivotX;
        pivotY = canvas->second.pivotY;
    }
    const std::string name = "looks/" + playerLookFolder(i) + "/" + part + "/" + a + frameFileName(number);
    // The additive flag belongs to the layer, so the held record keeps it too.
    const uint8_t before = item.additive;
    // Set before layerTail, which copies it into both the held record and the memo; on failure the
    // item gets its old value back.
    item.additive = def.blend.count(key) ? 1 : 0;
    if (layerTail(assets, name, 0, pivotX, pivotY, held, item, true, tryX4, memo ? &layerMemo : nullptr, &memoKey)) return true;
    item.additive = before;
    return false;
}

// Fills items from the front and returns how many, so there must be room for three. The held
// records, when given, have fixed places instead: shadow 0, body 1, light 2. The action must match
// exactly, as there is no fallback to "idle" here.
int32_t Looks::shadowAndLight(Assets& assets, int32_t id, const std::string& action, int32_t direction,
                              int32_t frame, DrawItem* items, int32_t tint, HeldFrame* held) {
    const LookDef* def = loadLook(assets, id);
    const LookLayers* layers = loadLayers(assets, id);
    if (!def || !layers) return 0;
    auto step = [&](const char* prefix, int32_t frames, DrawItem& item, HeldFrame* h, int32_t layerTint) {
        if (frames <= 0) return false;
        // The run comes from the layer's own frame count over eight directions: 48 frames give 6,
        // so frame 7 in direction 2 is 1 + 12 = 13.
        const int32_t run = std::max(frames / 8, 1);
        const int32_t number = std::min(wrapInRun(frame, run) + run * (direction & 7), frames - 1);
        return layerTail(assets, bodyName(def->dir, prefix, action, number), layerTint, def->pivotX, def->pivotY, h,
                         item, false, false);
    };
    int32_t count = 0;
    if (auto s = layers->shadow.find(action); s != layers->shadow.end()) {
        if (step("_shadow/", s->second, items[0], held ? &held[0] : nullptr, 0)) {
            items[0].layer = -1;
            items[0].alpha = 128;
            count = 1;
        }
    }
    if (auto b = def->actions.find(action); b != def->actions.end()) {
        if (step("", b->second.frames, items[count], held ? &held[1] : nullptr, tint)) ++count;
    }
    if (auto l = layers->light.find(action); l != layers->light.end()) {
        DrawItem& item = items[count];
        const uint8_t before = item.additive;
        item.additive = 1;
        if (step("_light/", l->second, item, held ? &held[2] : nullptr, tint)) {
            // Set again so that the light stays additive whatever the lookup or a held frame wrote
            // into the item.
            item.additive = 1;
            ++count;
        } else {
            item.additive = before;
        }
    }
    return count;
}

bool Looks::shadowLayer(Assets& assets, int32_t id, const std::string& action, int32_t direction, int32_t frame,
                        DrawItem& item, HeldFrame* held) {
    LayerKey key;
    const bool memo = memoKeyOf(layerMemo, 3, id, {}, action, direction, frame, 0, false, key);
    bool found = false;
    if (memo && answerFromMemo(layerMemo, assets, key, item, held, false, found)) {
        if (!found) return false;
        // The memo does not carry layer and alpha, so a hit sets them just as the full lookup does
        // at the end.
        item.layer = -1;
        item.alpha = 128;
        return true;
    }
    const LookDef* def = loadLook(assets, id);
    const LookLayers* layers = loadLayers(assets, id);
    if (!def || !layers || layers->shadow.empty()) return false;
    // The shadow follows the action the body really shows, including its fallback to "idle".
    auto body = def->actions.find(action);
    if (body == def->actions.end()) body = def->actions.find("idle");
    if (body == def->actions.end()) return false;
    auto shadow = layers->shadow.find(body->first);
    // With fewer than eight frames the run per direction would be zero.
    if (shadow == layers->shadow.end() || shadow->second < 8) return false;
    const int32_t n = shadow->second;
    const int32_t bodyRun = std::max(body->second.perDir, 1);
    const int32_t c = wrapInRun(frame, bodyRun);
    // With 32 shadow frames the run is 4; position 7 of a 12-frame body becomes 4 * 7 / 12 = 2,
    // and direction 3 then gives frame 14.
    const int32_t run = n / 8;
    // The body's position scaled onto the shadow's own run.
    const int32_t k = run == bodyRun ? c : run * c / bodyRun;
    const int32_t number = std::min(k + run * (direction & 7), n - 1);
    if (!layerTail(assets, bodyName(def->dir, "_shadow/", body->first, number), 0, def->pivotX, def->pivotY, held,
                   item, false, false, memo ? &layerMemo : nullptr, &key))
        return false;
    item.layer = -1;
    item.alpha = 128;
    return true;
}

}  // namespace kovrane
