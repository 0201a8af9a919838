/*
 * Chooses and draws the animated preview of an item cell. Server notices fill ui.itemVisuals;
 * itemPreviewKind weighs that entry against the item's data, and drawItemArt then shows a psionic
 * cast by the own figure, the figure wearing the item, or the item's picture between looping
 * effect layers. Timing comes from a PreviewState per preview key, which holds the start time and
 * the figure's layers. A later lookup discards it once a whole frame has passed without it, so a
 * preview that returns starts anew.
 */
#include "ui/ItemArt.h"

#include "assets/Draw.h"
#include "assets/GameData.h"
#include "combat/EffectCatalog.h"
#include "core/Game.h"
#include "net/PacketReader.h"
#include "world/Appearance.h"
#include "world/DrawList.h"
#include "world/Guardian.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

namespace {

constexpr uint32_t kLookMask = 0x0FFFFFFFu;  // the top four bits are not part of the appearance code
constexpr float kTurnSeconds = 1.25f;        // the worn-look figure turns by one direction this often
constexpr float kLoopPause = 0.5f;           // still time between two loops of a floating preview
constexpr float kPsiLoopPause = 0.6f;

// The anchor of every preview: the middle of the cell, 8 pixels above its bottom.
float anchorX(Rect r) { return static_cast<float>(r.x + r.w / 2); }
float anchorY(Rect r) { return static_cast<float>(r.y + r.h - 8); }

// Saves the renderer's clip, clips to a rect, and puts the saved clip (or none) back at the end.
struct ClipScope {
    SDL_Renderer* renderer;
    bool was = false;
    SDL_Rect saved{};
    // With a null renderer neither end touches SDL. The old rect is read just when a clip was on,
    // because the destructor otherwise turns clipping off.
    ClipScope(SDL_Renderer* r, Rect rect) : renderer(r) {
        if (!renderer) return;
        was = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        if (was) SDL_RenderGetClipRect(renderer, &saved);
        SDL_Rect clip{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    ~ClipScope() {
        if (renderer) SDL_RenderSetClipRect(renderer, was ? &saved : nullptr);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
};

// One effect frame with its anchor on (x, y), scaled, each edge to the nearest pixel.
void drawItemEffectFrame(Game& g, int32_t effect, int32_t frame, float x, float y, float scale) {
    // Pivot and size are scaled alike, so the anchor stays on (x, y): pivotX 40 at scale 0.7 and x
    // 100 puts the left edge at 72. A frame without a picture draws nothing.
    float pivotX = 0, pivotY = 0;
    Picture* p = g.effectFrame(effect, frame, pivotX, pivotY, true);
    if (!p) return;
    SDL_Rect dst{static_cast<int>(std::lround(x - pivotX * scale)), static_cast<int>(std::lround(y - pivotY * scale)),
                 static_cast<int>(std::lround(static_cast<float>(p->width) * scale)),
                 static_cast<int>(std::lround(static_cast<float>(p->height) * scale))};
    drawPictureRect(g.renderer, p->texture, nullptr, dst);
}

}  // namespace

bool readItemVisuals(PacketReader& reader, std::unordered_map<int32_t, ItemVisual>& visuals) {
    if (reader.remaining() < 3) return false;
    const uint8_t mode = reader.readU8();
    const uint16_t count = reader.readU16();
    // Mode 1 replaces the whole table; other modes merge into it, and an id already present takes
    // the newest entry.
    if (mode == 1) visuals.clear();
    // An entry takes five bytes, so a count of 3 with 12 bytes left stores two entries and the
    // result is still true.
    for (uint16_t i = 0; i < count && reader.remaining() >= 5; ++i) {
        const int32_t id = reader.readI16();
        const uint8_t a = reader.readU8();
        const uint8_t b = reader.readU8();
        const uint8_t c = reader.readU8();
        // 255 means none for a and c and becomes -1, while b is kept as sent: bytes 255, 5, 255
        // give {-1, 5, -1}.
        visuals[id] = ItemVisual{a == 255 ? -1 : a, b, c == 255 ? -1 : c};
    }
    return true;
}

// The ranges map by an offset, some with a shared first effect: kind 7 gives 308 and 310, kind 13
// gives 317, kind 24 gives 308 and 424. Kinds without a row, such as 0, 9 and 21, give an empty
// list.
std::vector<int32_t> visualEffects(int32_t kind, int64_t cycle) {
    if (kind >= 1 && kind <= 4) return {301 + kind};
    if (kind == 5) return {cycle % 2 == 0 ? 306 : 307};
    if (kind >= 6 && kind <= 8) return {308, 303 + kind};
    if (kind == 10 || kind == 11) return {312, 303 + kind};
    if (kind >= 12 && kind <= 14) return {304 + kind};
    if (kind == 15 || kind == 16) return {1000};
    if (kind >= 17 && kind <= 20) return {306 + kind};
    if (kind == 22) return {334};
    if (kind == 23) return {333};
    if (kind == 24 || kind == 25) return {308, 400 + kind};
    if (kind == 100) return {370};
    return {};
}

bool effectSlotBehind(int32_t slot) { return slot == 1 || slot == 6; }

float visualDuration(int32_t kind, const EffectSlotsOf& slotsOf) {
    float longest = 0;
    for (int32_t effect : visualEffects(kind, 0)) {
        const std::vector<EffectSlot>* slots = slotsOf(effect);
        if (!slots) continue;
        for (const EffectSlot& s : *slots)
            longest = std::max(longest, static_cast<float>(s.seq.size()) / s.fps);
    }
    return longest;
}

int32_t previewKindOf(const ItemInfo* item, const ItemVisual* visual, bool eBodyShown,
                      const std::function<bool(int32_t)>& psionicHasFrames,
                      const std::function<float(int32_t)>& durationOf) {
    if (!item) return 0;
    if (visual) {
        // A psionic without frames ends as the flat picture at once; the look value and the wear
        // are not tried.
        if (visual->c >= 0) return psionicHasFrames(visual->c) ? 1 : 0;
        if (visual->a >= 0) {
            const int32_t m = item->cls;
            const bool oneClass = m == 1 || m == 2 || m == 4 || m == 8;
            // Wear 1 needs a mask that names exactly one class, since the look holds one weapon
            // variant: mask 4 gives the worn look, mask 6 the flat picture.
            return item->wear == 1 && !oneClass ? 0 : 2;
        }
    }
    const int32_t wear = item->wear;
    // These wears need no server visual. With eBodyShown off they fail the floating test as well
    // and end as the flat picture.
    if (wear >= 122 && wear <= 125 && eBodyShown) return 2;
    const bool floats = (wear >= 100 && wear <= 106) || wear == 111 || wear == 113 || wear == 115 || wear == 116;
    if (!floats) return 0;
    if (!visual) return 4;
    return visual->b > 0 && durationOf(visual->b) > 0 ? 3 : 4;
}

int32_t weaponClassVariant(int32_t classMask) {
    switch (classMask) {
    case 8: return 0;
    case 4: return 1;
    case 2: return 2;
    default: return 3;
    }
}

// Each part is a four-bit field. With look 0x312345, wear 3 and value 9 give 0x312395; wear 1 with
// mask 4 and value 7 gives 0x112347, because a weapon also sets its class variant. Other wears
// return the look unchanged.
uint32_t lookWithItem(uint32_t look, int32_t wear, int32_t classMask, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value) & 15u;
    auto put = [&](int shift) { look = (look & ~(15u << shift)) | v << shift; };
    switch (wear) {
    case 1:
        put(0);
        look = (look & ~(15u << 20)) | static_cast<uint32_t>(weaponClassVariant(classMask)) << 20;
        break;
    case 2: put(16); break;
    case 3: put(4); break;
    case 4: put(8); break;
    case 5: put(12); break;
    default: break;
    }
    return look;
}

EntityGear previewAppearance(const EntityGear* own, int32_t wear, int32_t itemId) {
    EntityGear record;
    if (own) {
        record = *own;
    } else {
        record.flags = 0;
        record.value = record.guardianLevel = record.guardianForm = -1;
        std::fill(std::begin(record.parts), std::end(record.parts), -1);
    }
    if (wear >= 122 && wear <= 125) record.parts[wear - 122] = itemId;
    return record;
}

// Keys are drawn in order, so the place decides what covers the body: A, B, C become A, B, 100, C
// facing 4 and 100, A, B, C facing 0. A single layer facing 3 to 5 gets the body after it.
void addBodyLayer(std::vector<std::string>& keys, int32_t direction) {
    if (keys.empty()) return;
    if (direction >= 3 && direction <= 5)
        keys.insert(keys.size() < 2 ? keys.end() : keys.end() - 1, "100");
    else
        keys.insert(keys.begin(), "100");
}

float previewFigureScale(int32_t height) {
    return std::clamp(static_cast<float>(height - 14) / 86.0f, 0.7f, 1.6f);
}

// Height 80 gives a picture of 50, a gap of (80 - 50 - 8) / 3 = 7 and an effect scale of 0.77. In
// low cells the gap can reach zero or less, so drawItemArt lifts the picture by at least 4.
FloatingLayout floatingLayout(int32_t height) {
    FloatingLayout l;
    l.picture = std::clamp(height - 30, 34, 56);
    l.effectScale = std::clamp(static_cast<float>(height - 14) / 86.0f, 0.6f, 1.2f);
    l.gap = (height - l.picture - 8) / 3;
    return l;
}

PreviewState& previewStateFor(PreviewStates& states, int64_t key, uint32_t frame, float now, bool& created) {
    // A state not used in the previous frame belongs to a preview that was not on screen.
    for (auto it = states.begin(); it != states.end();) {
        // Frame 100 drops states last used in frame 98 or before and keeps those of 99. States
        // already used in this frame stay too, and their references remain valid because std::map
        // does not move its entries.
        if (it->second.lastUse + 1 < frame)
            it = states.erase(it);
        else
            ++it;
    }
    auto [it, made] = states.try_emplace(key);
    if (made) it->second.start = now;
    it->second.lastUse = frame;
    created = made;
    return it->second;
}

void Game::onItemVisuals(PacketReader& r) { readItemVisuals(r, ui.itemVisuals); }

PreviewState& Game::lookupPreviewState(int64_t key, bool& created) {
    return previewStateFor(ui.previewState, key, assets.frame, now, created);
}

int32_t Game::itemPreviewKind(int32_t itemId) {
    auto visual = ui.itemVisuals.find(itemId);
    return previewKindOf(
        data.findItem(itemId), visual == ui.itemVisuals.end() ? nullptr : &visual->second, items.eBodyEnabled,
        [&](int32_t psionic) {
            std::vector<PreviewFrame> frames;
            float length = 0;
            return psiFxPreviewFrames(psionic, 0, frames, length, false);
        },
        [&](int32_t kind) {
            return visualDuration(kind, [&](int32_t effect) { return combat.effectCatalog.loadCatalog(effect); });
        });
}

void Game::drawEffectLayers(const std::vector<int32_t>& effects, float t, int32_t layer, float x, float y,
                            float scale) {
    for (int32_t effect : effects) {
        const std::vector<EffectSlot>* slots = combat.effectCatalog.loadCatalog(effect);
        if (!slots) continue;
        for (const EffectSlot& s : *slots) {
            // Layer 1 picks the slots behind the item and layer 0 those in front, so a call on
            // each side of the picture covers each slot once.
            if (effectSlotBehind(s.slot) != (layer == 1)) continue;
            const double step = std::floor(static_cast<double>(t) * s.fps);
            // A finished slot shows nothing: 8 frames at 10 fps give step 7 at 0.75 s and no frame
            // from 0.8 s on, which is what makes the pause visible. The form !(step >= 0) also
            // rejects NaN before the cast to an index.
            if (!(step >= 0) || step >= static_cast<double>(s.seq.size())) continue;
            const int32_t m = s.seq[static_cast<size_t>(step)];
            if (m >= 0) drawItemEffectFrame(*this, effect, m, x, y, scale);
        }
    }
}

void Game::drawItemArt(Rect rect, int32_t itemId) {
    if (rect.w <= 23 || rect.h <= 23) return;
    const int32_t kind = itemPreviewKind(itemId);
    if (kind == 0) return;
    auto visual = ui.itemVisuals.find(itemId);
    const ItemVisual* v = visual == ui.itemVisuals.end() ? nullptr : &visual->second;
    if (kind == 1) {
        drawPsiPreview(rect, v ? v->c : -1, itemPreviewKey(itemId));
        return;
    }
    const ItemInfo* item = data.findItem(itemId);
    if (!item) return;
    bool created = false;
    PreviewState& state = lookupPreviewState(itemPreviewKey(itemId), created);
    const float t = std::max(0.0f, now - state.start);
    // Lives to the end of the function, so the early return for a missing own entity restores the
    // clip too.
    ClipScope clip(renderer, rect);
    const float cx = anchorX(rect), cy = anchorY(rect);

    if (kind == 2) {
        auto own = entities.find(ownId);
        if (own == entities.end()) return;
        // Without a visual the value is -1, which has no effect for wears 122 to 125: lookWithItem
        // ignores them and previewAppearance puts the part in instead.
        const uint32_t look = lookWithItem(own->second.lookId & kLookMask, item->wear, item->cls, v ? v->a : -1);
        auto ownRecord = improve.gearMap.find(ownId);
        const EntityGear record =
            previewAppearance(ownRecord == improve.gearMap.end() ? nullptr : &ownRecord->second, item->wear, itemId);
        // Eight directions make a full turn in 10 seconds: t = 3 gives 3 / 1.25 = 2.4, so
        // direction 2.
        const int32_t direction = static_cast<int32_t>(static_cast<int64_t>(t / kTurnSeconds) % 8);
        drawLookFigure(look, &record, (record.flags & 0x20) != 0, "walk", direction, t, cx, cy,
                       previewFigureScale(rect.h), state.layers);
        return;
    }

    std::vector<int32_t> effects;
    float e = 0;
    if (kind == 3 && v) {
        const int32_t b = v->b;
        auto slotsOf = [&](int32_t effect) { return combat.effectCatalog.loadCatalog(effect); };
        // Effects of 2.0 s make a loop of 2.5 s, so t = 6 falls in cycle 2 at e = 1.0. The pause
        // also keeps the divisor above zero.
        const float loop = visualDuration(b, slotsOf) + kLoopPause;
        const int64_t cycle = static_cast<int64_t>(t / loop);
        e = std::fmod(t, loop);
        effects = visualEffects(b, cycle);
        // The whole loop is asked for before it first shows.
        if (created) {
            // Two cycles are needed for kind 5, which alternates between effects 306 and 307.
            for (int64_t k = 0; k < 2; ++k)
                for (int32_t effect : visualEffects(b, k))
                    if (const std::vector<EffectSlot>* slots = slotsOf(effect))
                        for (const EffectSlot& s : *slots)
                            for (int32_t m : s.seq)
                                if (m >= 0) assets.queueDecode(effectFramePath(effect, m), false);
        }
    }
    const FloatingLayout layout = floatingLayout(rect.h);
    // Back slots, picture, front slots: this order sets the item inside its effect. Kind 4 has an
    // empty list and shows just the picture.
    drawEffectLayers(effects, e, 1, cx, cy, layout.effectScale);
    if (item->pic >= 0) {
        const int32_t f = layout.picture;
        drawIcon(itemPictureName(item->pic), static_cast<int32_t>(cx) - f / 2,
                 static_cast<int32_t>(cy) - std::max(layout.gap, 4) - f, f, f);
    }
    drawEffectLayers(effects, e, 0, cx, cy, layout.effectScale);
}

void Game::drawPsiPreview(Rect rect, int32_t psionic, int64_t key) {
    if (rect.w < 24 || rect.h < 24) return;
    auto own = entities.find(ownId);
    if (own == entities.end()) return;
    bool created = false;
    // Key 0 stands for a preview without an item. Keys of item ids from 0 up are positive and
    // those of psionics from 0 up negative, so they cannot share a state.
    PreviewState& state = lookupPreviewState(key != 0 ? key : psionicPreviewKey(psionic), created);
    const float t = std::max(0.0f, now - state.start);
    std::vector<PreviewFrame> frames;
    float length = 0;
    // Asked first for the length, which the next call needs to wrap the time.
    psiFxPreviewFrames(psionic, 0, frames, length, created);
    psiFxPreviewFrames(psionic, std::fmod(t, length + kPsiLoopPause), frames, length, false);

    ClipScope clip(renderer, rect);
    const float scale = previewFigureScale(rect.h);
    const float cx = anchorX(rect), cy = anchorY(rect);
    for (const PreviewFrame& f : frames)
        if (f.below == 1) drawItemEffectFrame(*this, f.effect, f.frame, cx, cy, scale);
    auto ownRecord = improve.gearMap.find(ownId);
    const EntityGear* record = ownRecord == improve.gearMap.end() ? nullptr : &ownRecord->second;
    drawLookFigure(own->second.lookId & kLookMask, record, record && (record->flags & 0x20), "idle", 0, t, cx, cy,
                   scale, state.layers);
    for (const PreviewFrame& f : frames)
        if (f.below == 0) drawItemEffectFrame(*this, f.effect, f.frame, cx, cy, scale);
}

void Game::drawLookFigure(uint32_t look, const EntityGear* record, bool bodyLayer, const std::string& action,
                          int32_t direction, float t, float x, float y, float scale,
                          std::map<std::string, HeldFrame>& layers) {
    int32_t index = 0;
    std::vector<std::string> keys = playerPartKeys(look, index);
    if (record) addDefaultParts(keys, *record, record->parts, false);
    if (bodyLayer) addBodyLayer(keys, direction);
    // Warming the next direction as well lets a turning figure find its pictures when it changes.
    // The request is made while no layer is held yet and again every 15 picture cache frames.
    if (layers.empty() || assets.frame % 15 == 0) {
        world.looks.warmPlayer(assets, index, keys, action, direction, false);
        world.looks.warmPlayer(assets, index, keys, action, (direction + 1) % 8, false);
    }
    const int32_t frame = world.looks.frameIndex(assets, playerLookFolder(index), action, t, defaultPerDir(action), true);
    // Must be read before the loop below, since resolving a layer can itself change it. On a
    // change the figure is left out for this frame.
    const uint32_t generation = assets.generation;
    std::vector<DrawItem> items;
    items.reserve(keys.size());
    for (const std::string& key : keys) {
        DrawItem item;
        if (world.looks.partFrameTexture(assets, index, key, action, direction, frame, item, scale > 2, &layers[key]))
            items.push_back(item);
    }
    // A texture dropped while the layers were resolved may be one of theirs.
    if (assets.generation != generation) return;
    for (const DrawItem& item : items) {
        if (!item.texture) continue;
        const SDL_Rect src{item.src[0], item.src[1], item.src[2], item.src[3]};
        const SDL_FRect dst{std::round(x - scale * item.pivotX), std::round(y - scale * item.pivotY),
                            std::round(scale * static_cast<float>(item.w)),
                            std::round(scale * static_cast<float>(item.h))};
        // The blend mode belongs to the texture, not to this draw, so it is set back afterwards;
        // otherwise a later draw of the same texture would be additive too.
        if (item.additive) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_ADD);
        drawPicture(renderer, item.texture, &src, dst, 0);
        if (item.additive) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
    }
}

}  // namespace kovrane
