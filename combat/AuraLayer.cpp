/*
 * Draws a moving glow shaped like an entity's body. startAuraFrame opens the frame, drawAura then
 * gives each entity a cell, queues a job and pushes items that point into sheet B, and
 * renderAuraSheets fills those cells, so it must run after the drawAura calls and before the items
 * are drawn. Sheet A keeps the soft masks between frames, so a body is redrawn only when its layer
 * hash changes. Everything shared lives in combat, where auraState is -1 before the first attempt,
 * 1 with sheets and 0 for the plain picture used when sheets can't be made.
 */
#include "combat/AuraLayer.h"

#include "assets/Draw.h"
#include "assets/Picture.h"
#include "core/Clock.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "ui/Scopes.h"
#include "core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kovrane {

namespace {

std::vector<std::string> names(const char* prefix) {
    std::vector<std::string> out;
    // The eight frames match the modulo 8 in auraFrameIndex, whose result indexes these lists
    // directly.
    for (int n = 0; n < 8; ++n) out.push_back(prefix + std::to_string(n) + ".png");
    return out;
}

}  // namespace

// Kinds other than 1 fall back to sun. Both tables are built on the first call and live on, so the
// reference stays valid. Stamps are offsets in unscaled pixels with an alpha; the long run of
// negative dy values draws the glow upwards.
const AuraKindInfo& auraKind(int32_t kind) {
    static const AuraKindInfo sun{
        names("ui_new/fx/aura_sun/flame-"), names("ui_new/fx/aura_sun/fire-"), 0.09f, 75, {190, 255, 90}, 261, 204,
        {{-2, 0, 255},    {2, 0, 255},    {0, -2, 255},     {0, 2, 255},     {-1.5f, -1.5f, 255}, {1.5f, -1.5f, 255},
         {-1.5f, 1.5f, 255}, {1.5f, 1.5f, 255}, {-3.5f, 0, 150}, {3.5f, 0, 150}, {0, -4, 150},  {-2.5f, -3, 150},
         {2.5f, -3, 150}, {-2.5f, 2.5f, 150}, {2.5f, 2.5f, 150}, {-5, -1, 90},  {5, -1, 90},  {-4, -4, 90},
         {4, -4, 90},     {0, -5, 240},   {-1, -9, 220},    {1, -13, 200},   {0, -17, 170},  {-1.5f, -21, 140},
         {1.5f, -25, 110}, {0, -29, 80},  {-1, -33, 50}}};
    static const AuraKindInfo moon{
        names("ui_new/fx/aura_moon/mist-"), names("ui_new/fx/aura_moon/moon-"), 0.16f, 22, {110, 255, 50}, 267.6f,
        202.2f,
        {{-2, 0, 170},   {2, 0, 170},   {0, -2, 170},    {0, 2, 150},    {-1.5f, -1.5f, 170}, {1.5f, -1.5f, 170},
         {-1.5f, 1.5f, 150}, {1.5f, 1.5f, 150}, {-4, 0, 110}, {4, 0, 110}, {0, -4, 110},  {0, 3.5f, 80},
         {-3, -3, 110},  {3, -3, 110},  {-3, 3, 80},     {3, 3, 80},     {-6, -1, 60},   {6, -1, 60},
         {-4.5f, -5, 60}, {4.5f, -5, 60}, {-4.5f, 4, 40}, {4.5f, 4, 40}, {-7.5f, -2, 30}, {7.5f, -2, 30},
         {0, -6, 150},   {-2, -10, 125}, {2, -14, 105},  {-3, -18, 90},  {3, -22, 75},   {-4, -26, 60},
         {4, -30, 45},   {-2, -34, 32},  {2, -37, 22}}};
    return kind == 1 ? moon : sun;
}

// At time 1.0 with 0.16 s per frame, 6 steps have passed; id 5 adds 15, and 21 modulo 8 shows
// frame 5. Since 3 and 8 share no factor, eight consecutive ids show eight different frames.
int32_t auraFrameIndex(float time, float secondsPerFrame, uint32_t id) {
    const double steps = std::floor(static_cast<double>(time) / secondsPerFrame);
    // fmod runs before the cast to keep the number small for a long-running clock; the next line
    // lifts a negative remainder back into 0 to 7.
    const int64_t base = static_cast<int64_t>(std::fmod(steps, 8.0));
    const uint64_t sum = static_cast<uint64_t>((base % 8 + 8) % 8) + 3ull * id;
    return static_cast<int32_t>(sum % 8);
}

// The column depends on the id alone, so only the row scrolls. With a span of 100, id 7 gives 203
// modulo 100, which is 3. Staying below the span keeps the window inside the picture.
int32_t auraWindowX(uint32_t id, int32_t pictureWidth) {
    const uint64_t span = static_cast<uint64_t>(std::max(pictureWidth - auraCellW, 1));
    return static_cast<int32_t>((static_cast<uint64_t>(id) * 29u) % span);
}

// With a span of 100, time 10, speed 22 and id 3, the sum 259 wraps to row 59. The window moves
// down the picture as time passes, so the pattern seems to rise in the cell.
int32_t auraWindowY(float time, float speed, uint32_t id, int32_t pictureHeight) {
    const double span = std::max(pictureHeight - auraCellH, 1);
    double y = std::fmod(static_cast<double>(time) * speed + static_cast<double>(id) * 13.0, span);
    // Written as a negated test because NaN fails every comparison and would slip past y < 0.
    if (!(y >= 0)) y = 0;  // a negative or non-finite clock
    return std::min(static_cast<int32_t>(y), static_cast<int32_t>(span) - 1);
}

// Covers what shapes the silhouette: texture, source rectangle, size and pivot of each layer, in
// order. Position and alpha are left out, so an entity that merely walks or fades keeps its stored
// mask. A new field that changes the silhouette has to be added here, or cells would go stale.
uint64_t auraLayerHash(int32_t kind, const DrawItem* layers, int32_t count) {
    constexpr uint64_t prime = 0x100000001b3ull;
    uint64_t hash = (static_cast<uint64_t>(kind + 1) ^ 0x14650fb0739d0383ull) * prime;
    const auto pair = [](int32_t a, int32_t b) {
        // Going through uint32_t stops a negative low half from sign-extending over the high half.
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32);
    };
    const auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<int32_t>(u);
    };
    for (int32_t i = 0; i < count; ++i) {
        const DrawItem& l = layers[i];
        const uint64_t words[5] = {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(l.texture)),
                                   pair(l.src[0], l.src[1]), pair(l.src[2], l.src[3]), pair(l.w, l.h),
                                   pair(bits(l.pivotX), bits(l.pivotY))};
        for (uint64_t w : words) hash = (hash ^ w) * prime;
    }
    return hash;
}

AuraSheetSize auraSheetSize(int32_t slotsWanted, float scale) {
    AuraSheetSize z;
    // Rounds up to whole rows of four, between 4 and 8 rows: 0 gives 16 slots, 21 gives 24 and 50
    // gives 32.
    z.rows = std::clamp((std::max(slotsWanted, 0) + 3) / 4, 4, 8);
    z.slots = z.rows * 4;
    z.cellW = static_cast<int32_t>(std::ceil(auraCellW * scale));
    z.cellH = static_cast<int32_t>(std::ceil(auraCellH * scale));
    z.width = 4 * z.cellW;
    z.height = z.rows * z.cellH;
    // Eight bytes per pixel, because there are two sheets of four bytes each.
    z.megabytes = static_cast<double>(z.width) * z.height * 8 / (1024.0 * 1024.0);
    return z;
}

// ---- Game: the sheets, the per-frame queue and the rendering ----

float Game::auraZoomFactor() const { return uiScale / viewScale() > 1.2f ? 1.5f : 1.0f; }

// Clearing the slots also drops their hashes, so each cell is built anew, and the empty list tells
// drawAura that the sheets are gone.
void Game::destroyAuraSheets() {
    if (combat.auraSheetA) frameRecord::destroyTexture(combat.auraSheetA);
    if (combat.auraSheetB) frameRecord::destroyTexture(combat.auraSheetB);
    combat.auraSheetA = combat.auraSheetB = nullptr;
    combat.auraSlots.clear();
}

// Old sheets go first, so a failure leaves none behind and the caller must set auraState itself.
bool Game::setupAuraSheets(int32_t slotsWanted) {
    destroyAuraSheets();
    if (!renderer || !SDL_RenderTargetSupported(renderer)) return false;
    // Keeps the source colour and multiplies the two alphas: a picture pixel of alpha 255 over a
    // mask alpha of 128 comes out at 128. This is how the mask cuts the moving picture.
    const SDL_BlendMode blend =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
    combat.auraBlend = static_cast<int32_t>(blend);
    combat.auraScale = auraZoomFactor();
    const AuraSheetSize z = auraSheetSize(slotsWanted, combat.auraScale);
    combat.auraSheetA =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, z.width, z.height);
    combat.auraSheetB =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, z.width, z.height);
    // Setting the custom blend on sheet A only tests whether the renderer supports it; the mode is
    // replaced at once.
    if (combat.auraSheetA && combat.auraSheetB && SDL_SetTextureBlendMode(combat.auraSheetA, blend) == 0) {
        SDL_SetTextureBlendMode(combat.auraSheetA, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(combat.auraSheetB, SDL_BLENDMODE_BLEND);
        combat.auraSlots.assign(static_cast<size_t>(z.slots), AuraSlot{});
        logf("[aura] %d slots, %dx%d x2 at %.1fx (%.1f MB)", z.slots, z.width, z.height,
             static_cast<double>(combat.auraScale), z.megabytes);
        return true;
    }
    logf("[aura] no render target / blend mode (%s): the plain sheet behind the body", cleanForLog(SDL_GetError()).c_str());
    destroyAuraSheets();
    return false;
}

// Sheets are replaced here, before drawAura hands out cells, because a rebuild would invalidate
// slot indices and items already queued. Taking the larger of both counts keeps a zoom change from
// shrinking them.
void Game::startAuraFrame() {
    CombatState& c = combat;
    ++c.auraFrame;
    c.auraJobCount = 0;
    if (c.auraState == 1 && !c.auraSlots.empty()) {
        const int32_t slots = static_cast<int32_t>(c.auraSlots.size());
        if (c.auraSlotsNeeded > slots || auraZoomFactor() != c.auraScale)
            if (!setupAuraSheets(std::max(c.auraSlotsNeeded, slots))) c.auraState = 0;
    }
    c.auraSlotsNeeded = 0;
}

// A suit hides the aura, and so does an effect of the entity's own that lands where it stands.
bool Game::auraCovered(int32_t id) {
    if (combat.transforms.count(id)) return true;
    return std::any_of(combat.projectiles.begin(), combat.projectiles.end(),
                       [id](const PlayingEffect& p) { return p.sourceId == id && p.posAtSource; });
}

// While covered, the stored time is renewed on each call, so alpha stays 0. Afterwards it fades in
// over half a second: 0.25 s later gives 127. At full strength the entry is erased, and an id
// without one gets 255.
uint8_t Game::auraAlpha(int32_t id) {
    if (auraCovered(id)) combat.auraHidden[id] = now;
    auto it = combat.auraHidden.find(id);
    if (it == combat.auraHidden.end()) return 255;
    const float c = std::clamp((now - it->second) * 2, 0.0f, 1.0f);
    if (c >= 1) combat.auraHidden.erase(it);
    return static_cast<uint8_t>(c * 255);
}

// Scales one picture to the entity's size. For size 60, lift 6 and a reference of 264, f is 0.25;
// taking the lift off the pivot sets the picture 6 lower. If the picture isn't ready, nothing is
// drawn this time.
void Game::drawPlainAura(const Entity& e, int32_t kind, int32_t direction, uint8_t alpha, std::vector<DrawItem>& items) {
    const AuraKindInfo& k = auraKind(kind);
    const Picture* p =
        assets.textureNotUrgent(k.plainPictures[static_cast<size_t>(auraFrameIndex(now, k.secondsPerFrame, e.id))]);
    if (!p || !p->texture || p->width <= 0 || p->height <= 0) return;
    static constexpr float lift[8] = {6, 6, 4, 1, 3, 4, 4, 3};
    const float h = static_cast<float>(std::max(entityVisualSize(e), 40));
    // The unsigned cast keeps a negative direction in range: -1 becomes index 7.
    const float d = lift[static_cast<uint32_t>(direction) % 8];
    const float f = (h + d) / k.plainReference;
    DrawItem it;
    it.texture = p->texture;
    it.src[2] = p->width;
    it.src[3] = p->height;
    it.w = std::max(static_cast<int32_t>(std::lround(static_cast<float>(p->width) * f * 1.25f)), 1);
    it.h = std::max(static_cast<int32_t>(std::lround(static_cast<float>(p->height) * f)), 1);
    it.pivotX = static_cast<float>(it.w) / 2;
    it.pivotY = f * k.plainAnchor - d;
    it.x = e.drawnX;
    it.y = e.drawnY;
    it.layer = 0;
    it.key = e.drawnY - 0.0005f;
    it.alpha = alpha;
    it.additive = 1;
    items.push_back(it);
    ++combat.auraStats.drawn;
}

void Game::drawAura(int32_t id, const Entity& e, bool moon, const DrawItem* layers, int32_t count, int32_t direction,
                    uint8_t alpha, std::vector<DrawItem>& items) {
    CombatState& c = combat;
    const int32_t kind = moon ? 1 : 0;
    if (alpha == 0 || count <= 0 || !layers) return;
    // Tried once, on the first aura that is really drawn; a failure leaves state 0 and the plain
    // picture from then on.
    if (c.auraState == -1) c.auraState = setupAuraSheets(16) ? 1 : 0;
    if (c.auraState == 0) {
        drawPlainAura(e, kind, direction, alpha, items);
        return;
    }
    if (c.auraSlots.empty() && !setupAuraSheets(16)) {  // the sheets went with a reset
        c.auraState = 0;
        return;
    }
    const AuraKindInfo& k = auraKind(kind);
    const uint32_t uid = static_cast<uint32_t>(id);
    const Picture* p = assets.textureNotUrgent(k.sheetPictures[static_cast<size_t>(auraFrameIndex(now, k.secondsPerFrame, uid))]);
    // The picture must be larger than a cell, or the window would not fit inside it.
    if (!p || !p->texture || p->width <= auraCellW || p->height <= auraCellH) return;

    AuraSlot* slot = nullptr;
    for (AuraSlot& s : c.auraSlots)
        if (s.entityId == uid) slot = &s;
    if (!slot) {
        // Takes over the cell unused for longest. Cells touched this frame are excluded, since
        // items already pushed point at them.
        for (AuraSlot& s : c.auraSlots)
            if (s.frame != c.auraFrame && (!slot || s.frame < slot->frame)) slot = &s;
        if (!slot) {  // every cell is in use this frame: the sheets grow next frame
            // Four more is one extra row: 16 full cells ask for 20. startAuraFrame acts on it, and
            // this aura is left out until then.
            c.auraSlotsNeeded = std::max(c.auraSlotsNeeded, static_cast<int32_t>(c.auraSlots.size()) + 4);
            return;
        }
        *slot = AuraSlot{uid, 0, 0};
    }
    // A second call for the same entity in one frame would otherwise queue its cell and items
    // twice.
    if (slot->frame == c.auraFrame) return;
    slot->frame = c.auraFrame;
    const uint64_t hash = auraLayerHash(kind, layers, count);
    const bool dirty = hash != slot->hash;
    // Stored when queued, not when built, so the job has to be rendered this frame; otherwise the
    // cell would count as up to date next time.
    slot->hash = hash;
    const int32_t index = static_cast<int32_t>(slot - c.auraSlots.data());

    // Jobs are reused from frame to frame and only auraJobCount marks the live ones, hence the
    // clear of old layers below.
    if (c.auraJobs.size() <= static_cast<size_t>(c.auraJobCount)) c.auraJobs.resize(static_cast<size_t>(c.auraJobCount) + 1);
    AuraJob& job = c.auraJobs[static_cast<size_t>(c.auraJobCount++)];
    job.entityId = id;
    job.slot = index;
    job.dirty = dirty;
    job.picture = p->texture;
    job.window[0] = auraWindowX(uid, p->width);
    job.window[1] = auraWindowY(now, k.scrollSpeed, uid, p->height);
    job.window[2] = auraCellW;
    job.window[3] = auraCellH;
    job.kind = static_cast<uint8_t>(kind);
    job.layers.clear();
    // Copied, so the caller's array need not last until renderAuraSheets; clean jobs never read
    // their layers.
    if (dirty) job.layers.assign(layers, layers + count);

    // The slot count is already a whole number of rows within the limits, so this gives the same
    // layout as at setup.
    const AuraSheetSize z = auraSheetSize(static_cast<int32_t>(c.auraSlots.size()), c.auraScale);
    static constexpr float keys[3] = {0.0005f, 0.0005f, 0.0011f};
    // The same cell is pushed up to three times, first blended and then twice additive. An
    // itemAlpha of 190 at alpha 127 gives 94.
    for (int i = 0; i < 3; ++i) {
        const int32_t a = k.itemAlpha[i] * alpha / 255;
        if (a == 0) continue;
        DrawItem it;
        it.texture = c.auraSheetB;
        it.src[0] = (index % 4) * z.cellW;
        it.src[1] = (index / 4) * z.cellH;
        it.src[2] = z.cellW;
        it.src[3] = z.cellH;
        it.x = e.drawnX;
        it.y = e.drawnY;
        it.pivotX = auraAnchorX;
        it.pivotY = auraAnchorY;
        // Drawn at unscaled size while src uses scaled pixels, so auraScale changes the sharpness
        // and not the size on screen.
        it.w = auraCellW;
        it.h = auraCellH;
        it.layer = 0;
        it.key = e.drawnY - keys[i];
        it.alpha = static_cast<uint8_t>(a);
        it.additive = i > 0;
        items.push_back(it);
    }
    ++c.auraStats.drawn;
}

// Works in passes, since a texture can't be read while it is the render target: bodies into B,
// stamps from B into A, then mask and picture into B. The last pass overwrites the bodies, which
// is why the masks are kept in A.
void Game::renderAuraSheets() {
    CombatState& c = combat;
    const int32_t jobs = c.auraJobCount;
    // Reset before the early return, so a skipped frame doesn't leave its jobs queued.
    c.auraJobCount = 0;
    if (jobs == 0 || c.auraState != 1 || !c.auraSheetA || !c.auraSheetB || !renderer) return;
    const uint64_t started = clock::counter();

    RenderStateKeep kept(renderer);

    const float s = c.auraScale;
    const AuraSheetSize z = auraSheetSize(static_cast<int32_t>(c.auraSlots.size()), s);
    const auto cellOf = [&](int32_t slot) { return SDL_Rect{(slot % 4) * z.cellW, (slot / 4) * z.cellH, z.cellW, z.cellH}; };
    // Without blending, filling with transparent black really erases a cell; blended, it would
    // change nothing.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    const auto target = [&](SDL_Texture* t) {
        SDL_SetRenderTarget(renderer, t);
        SDL_RenderSetScale(renderer, 1, 1);
        SDL_RenderSetViewport(renderer, nullptr);
    };

    // Only the first jobs entries count; later ones are left from busier frames.
    const bool anyDirty = std::any_of(c.auraJobs.begin(), c.auraJobs.begin() + jobs, [](const AuraJob& j) { return j.dirty; });
    if (anyDirty) {
        // The body layers into sheet B's cells.
        target(c.auraSheetB);
        // Margins for the stamps, which shift the body by at most 7.5 sideways, 37 up and 4 down.
        // Larger offsets in auraKind need larger margins, or the glow gets cut at the cell edge.
        const int32_t side = static_cast<int32_t>(std::lround(8 * s)), top = static_cast<int32_t>(std::lround(40 * s)),
                      foot = static_cast<int32_t>(std::lround(5 * s));
        for (int32_t j = 0; j < jobs; ++j) {
            const AuraJob& job = c.auraJobs[static_cast<size_t>(j)];
            if (!job.dirty) continue;
            const SDL_Rect cell = cellOf(job.slot);
            SDL_RenderSetClipRect(renderer, &cell);
            frameRecord::fillRect(renderer, &cell);
            const SDL_Rect inner{cell.x + side, cell.y + top, cell.w - 2 * side, cell.h - foot - top};
            SDL_RenderSetClipRect(renderer, &inner);
            for (const DrawItem& l : job.layers) {
                const SDL_Rect src{l.src[0], l.src[1], l.src[2], l.src[3]};
                // Puts each layer's pivot on the cell's anchor: at scale 1.5, a pivot 10 left of
                // the anchor starts the layer 15 pixels into the cell.
                const SDL_FRect dst{(auraAnchorX - l.pivotX) * s + static_cast<float>(cell.x),
                                    (auraAnchorY - l.pivotY) * s + static_cast<float>(cell.y),
                                    static_cast<float>(l.w) * s, static_cast<float>(l.h) * s};
                drawPicture(renderer, l.texture, &src, dst, 0);
            }
            ++c.auraStats.built;
        }
        // The silhouette stamped into a soft mask on sheet A.
        target(c.auraSheetA);
        SDL_SetTextureBlendMode(c.auraSheetB, SDL_BLENDMODE_BLEND);
        for (int32_t j = 0; j < jobs; ++j) {
            const AuraJob& job = c.auraJobs[static_cast<size_t>(j)];
            if (!job.dirty) continue;
            const SDL_Rect cell = cellOf(job.slot);
            SDL_RenderSetClipRect(renderer, &cell);
            frameRecord::fillRect(renderer, &cell);
            // Overlapping copies add up, so the mask is dense at the body and thins out towards
            // the outer, fainter stamps. The clip keeps them out of neighbouring cells.
            for (const AuraStamp& st : auraKind(job.kind).stamps) {
                SDL_SetTextureAlphaMod(c.auraSheetB, st.alpha);
                const SDL_FRect dst{static_cast<float>(cell.x) + st.dx * s, static_cast<float>(cell.y) + st.dy * s,
                                    static_cast<float>(cell.w), static_cast<float>(cell.h)};
                renderCopyF(renderer, c.auraSheetB, &cell, &dst);
            }
        }
        // The pushed items draw from sheet B later and would otherwise be dimmed by the last
        // stamp's alpha.
        SDL_SetTextureAlphaMod(c.auraSheetB, 255);
    }

    // Every cell: the stored mask, then the moving picture through it.
    target(c.auraSheetB);
    SDL_SetTextureBlendMode(c.auraSheetA, SDL_BLENDMODE_NONE);
    // Clean jobs run here too, because the window scrolls even when the body stands still.
    for (int32_t j = 0; j < jobs; ++j) {
        const AuraJob& job = c.auraJobs[static_cast<size_t>(j)];
        const SDL_Rect cell = cellOf(job.slot);
        SDL_RenderSetClipRect(renderer, &cell);
        // Copied without blending, so the mask replaces the body or last frame's picture in the
        // cell.
        renderCopy(renderer, c.auraSheetA, &cell, &cell);
        SDL_SetTextureBlendMode(job.picture, static_cast<SDL_BlendMode>(c.auraBlend));
        const SDL_Rect window{job.window[0], job.window[1], job.window[2], job.window[3]};
        drawPictureRect(renderer, job.picture, &window, cell);
        // The texture comes from assets and may be drawn elsewhere, so the custom blend must not
        // stay on it.
        SDL_SetTextureBlendMode(job.picture, SDL_BLENDMODE_BLEND);
    }

    SDL_SetTextureBlendMode(c.auraSheetA, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(c.auraSheetB, SDL_BLENDMODE_BLEND);
    kept.restore();

    // The lower bound of 1 avoids a division by zero. Frames that returned early add nothing to
    // these figures.
    const float ms = static_cast<float>(static_cast<double>(clock::counter() - started) * 1000.0 /
                                        static_cast<double>(std::max<uint64_t>(clock::frequency(), 1)));
    c.auraStats.sumMs += ms;
    c.auraStats.maxMs = std::max(c.auraStats.maxMs, ms);
}

}  // namespace kovrane
