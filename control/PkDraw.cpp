/*
 * Draws the red halo around the PK target and its HP bar with a trailing damage strip.
 * setupPkOutline prepares the textures, copies the figure's layers and puts an item showing the
 * halo texture into the world's draw list; drawPkOverlay must run after it to paint that texture.
 * Both share control.pkOutline, whose status is -1 when textures have to be built, 1 when they are
 * ready and 0 when the halo has been given up. drawPkHpBar is separate and animates from the
 * fractions it is given on successive calls.
 */
#include "core/FrameRecord.h"
#include "assets/Draw.h"
#include "core/Game.h"
#include "core/Log.h"
#include "hud/HudLayout.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

// The PK target's red halo (drawn offscreen and put back into the world's draw list),
// its HP bar with a damage trail, and the HUD's PK target frame.
namespace kovrane {

namespace {

constexpr int32_t boxW = 144, boxH = 200;
// The point of the box where the entity's position falls: centred across, 30 units above the
// bottom edge. The silhouette's layers and the halo item both use it, which keeps them aligned.
constexpr float anchorX = 72, anchorY = 170;

// One copy of the silhouette: its shift in box units and its opacity.
struct Stamp {
    float dx, dy;
    uint8_t alpha;
};
// Two rings of eight: a solid one about 2 units out and a fainter one about 3 units out. The
// diagonals are shortened to keep the rings round, as (1.5, 1.5) is about 2.1 away.
constexpr Stamp pkOutlineOffsets[16] = {
    {-2, 0, 255},       {2, 0, 255},       {0, -2, 255},       {0, 2, 255},
    {-1.5f, -1.5f, 255}, {1.5f, -1.5f, 255}, {-1.5f, 1.5f, 255}, {1.5f, 1.5f, 255},
    {-3, 0, 110},       {3, 0, 110},       {0, -3, 110},       {0, 3, 110},
    {-2.2f, -2.2f, 110}, {2.2f, -2.2f, 110}, {-2.2f, 2.2f, 110}, {2.2f, 2.2f, 110},
};

// Texture creation, the source rectangle and the painting all take their size from these two, so
// they agree. At factor 1.5 the box becomes 216 by 300 pixels.
int32_t targetW(float f) { return static_cast<int32_t>(std::ceil(boxW * f)); }
int32_t targetH(float f) { return static_cast<int32_t>(std::ceil(boxH * f)); }

void logNoOutline() { logf("[pkoutline] no render target / blend mode (%s): no outline", SDL_GetError()); }

// Creates the two targets and the tint with its blend mode; false (textures left for the
// caller to release) when any of it fails.
bool createOutlineTextures(SDL_Renderer* r, PkOutline& o) {
    const int32_t w = targetW(o.factor), h = targetH(o.factor);
    o.silhouette = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    o.outline = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    o.tint = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (!o.silhouette || !o.outline || !o.tint) return false;
    // Colour from the source, alpha = source alpha x destination alpha: the halo turns the
    // tint's colour while keeping its own alpha.
    const SDL_BlendMode tinted =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
    // Not every SDL renderer supports custom blend modes; setting one it can't use returns an
    // error, which counts as failure here.
    return SDL_SetTextureBlendMode(o.tint, tinted) == 0;
}

// One layer of the bar: the picture cut to the fraction, else two flat colours.
void drawHpBarFill(Game& g, const char* picture, float fraction, int32_t width, Rect rect, uint32_t lowerColour,
                   uint32_t upperColour) {
    if (width < 1) return;
    Picture* p = g.assets.texture(picture);
    if (p && p->texture) {
        // At least one source pixel is kept: a picture 100 wide at fraction 0.004 would round to 0
        // columns although the bar itself may still be a pixel wide.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int32_t>(std::lround(p->width * fraction))), p->height};
        drawPictureRect(g.renderer, p->texture, &src, SDL_Rect{rect.x, rect.y, width, rect.h});
        return;
    }
    // The upper colour takes four tenths of the height and the lower one the remainder, so
    // rounding leaves no gap: a height of 12 splits into 4 and 8.
    const int32_t u = 4 * rect.h / 10;
    const TextColor lower = unpackTextColor(lowerColour), upper = unpackTextColor(upperColour);
    setDrawColor(g.renderer, upper.r, upper.g, upper.b, 255);
    const SDL_Rect top{rect.x, rect.y, width, u};
    frameRecord::fillRect(g.renderer, &top);
    setDrawColor(g.renderer, lower.r, lower.g, lower.b, 255);
    const SDL_Rect bottom{rect.x, rect.y + u, width, rect.h - u};
    frameRecord::fillRect(g.renderer, &bottom);
}

}  // namespace

void Game::setupPkOutline(const Entity& entity, const DrawItem* layers, int32_t count,
                          std::vector<DrawItem>& drawList) {
    PkOutline& o = control.pkOutline;
    // Status 0 is final here, so a renderer that failed once isn't tried again and the log line
    // isn't repeated every frame.
    if (count <= 0 || o.status == 0) return;
    // The halo is painted at one and a half times the resolution when the world appears enlarged,
    // for example with uiScale 2 and a view scale of 1.
    const float f = uiScale / viewScale() > 1.2f ? 1.5f : 1.0f;
    if (o.status == -1 || !o.outline || o.factor != f) {
        releasePkOutline();
        // This must follow the release, which turns a status of 1 into -1. From here every early
        // return leaves the halo switched off until the build succeeds.
        o.status = 0;
        if (!renderer || !SDL_RenderTargetSupported(renderer)) {
            logNoOutline();
            return;
        }
        o.factor = f;
        if (!createOutlineTextures(renderer, o)) {
            logNoOutline();
            releasePkOutline();
            o.status = 0;
            return;
        }
        // Sixteen white pixels fill the 4 by 4 tint, with a pitch of 16 bytes per row. White lets
        // the colour modulation set later come through unchanged.
        uint32_t white[16];
        std::fill(std::begin(white), std::end(white), 0xFFFFFFFFu);
        if (frameRecord::updateTexture(o.tint, nullptr, white, 16) != 0) {
            logNoOutline();
            releasePkOutline();
            o.status = 0;
            return;
        }
        SDL_SetTextureBlendMode(o.silhouette, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(o.outline, SDL_BLENDMODE_BLEND);
        o.status = 1;
    }
    // The layer records are copied because drawPkOverlay reads them later. They still point to the
    // figure's own textures, which have to live until then.
    o.layers.assign(layers, layers + count);
    o.layersQueued = true;

    DrawItem item;
    item.texture = o.outline;
    item.src[0] = 0;
    item.src[1] = 0;
    // The source is measured in texture pixels while w and h below stay in box units, so a higher
    // factor adds detail without enlarging the halo.
    item.src[2] = targetW(f);
    item.src[3] = targetH(f);
    item.x = entity.drawnX;
    item.y = entity.drawnY;
    item.pivotX = anchorX;
    item.pivotY = anchorY;
    item.w = boxW;
    item.h = boxH;
    item.layer = 0;
    item.key = entity.drawnY - 0.0006f;  // after the figure's shadow, before its body layers
    // The halo pulses between alpha 200 and 255, once in about 1.26 seconds.
    item.alpha = static_cast<uint8_t>(static_cast<int32_t>((std::sin(5 * now) * 0.5f + 0.5f) * 55 + 200));
    drawList.push_back(item);
}

void Game::drawPkOverlay() {
    PkOutline& o = control.pkOutline;
    if (!o.layersQueued) return;
    // Cleared before the checks, so layers queued for one frame can't be painted in a later one.
    o.layersQueued = false;
    if (o.status != 1 || !o.silhouette || !o.outline || !o.tint || !renderer) return;

    // The painting below changes the target, scale, clip, blend mode and draw colour, so the
    // current values are kept to be put back at the end.
    SDL_Texture* savedTarget = SDL_GetRenderTarget(renderer);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect savedClip{};
    SDL_RenderGetClipRect(renderer, &savedClip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    SDL_BlendMode savedBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &savedBlend);
    uint8_t cr = 0, cg = 0, cb = 0, ca = 0;
    SDL_GetRenderDrawColor(renderer, &cr, &cg, &cb, &ca);

    const float f = o.factor;
    const int32_t w = targetW(f), h = targetH(f);
    const SDL_Rect whole{0, 0, w, h};
    // Without blending, the fill writes transparent pixels over the old picture. With blending on,
    // a fill of alpha 0 would leave the last frame's figure in place.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);

    // The figure's layers, clear of the edges so the halo has room.
    SDL_SetRenderTarget(renderer, o.silhouette);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    frameRecord::fillRect(renderer, &whole);
    // The margin is 5 pixels at factor 1 and 8 at 1.5, more than the farthest stamp shift of 3 or
    // 4.5, so the halo isn't cut off at the texture's edge.
    const int32_t m = static_cast<int32_t>(std::lround(5 * f));
    const SDL_Rect inner{m, m, w - 2 * m, h - 2 * m};
    SDL_RenderSetClipRect(renderer, &inner);
    for (const DrawItem& layer : o.layers) {
        if (!layer.texture) continue;
        const SDL_Rect src{layer.src[0], layer.src[1], layer.src[2], layer.src[3]};
        // Each layer is shifted so that its pivot lands on the anchor: a pivotX of 40 at factor
        // 1.5 starts the layer at (72 - 40) * 1.5 = 48.
        const SDL_FRect dst{(anchorX - layer.pivotX) * f, (anchorY - layer.pivotY) * f, layer.w * f, layer.h * f};
        drawPicture(renderer, layer.texture, &src, dst, 0);
    }

    // The halo: the silhouette stamped around itself, then tinted red.
    SDL_SetRenderTarget(renderer, o.outline);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    frameRecord::fillRect(renderer, &whole);
    for (const Stamp& s : pkOutlineOffsets) {
        SDL_SetTextureAlphaMod(o.silhouette, s.alpha);
        const SDL_FRect dst{s.dx * f, s.dy * f, static_cast<float>(w), static_cast<float>(h)};
        frameRecord::copyF(renderer, o.silhouette, nullptr, &dst);
    }
    SDL_SetTextureAlphaMod(o.silhouette, 255);
    SDL_SetTextureColorMod(o.tint, 255, 52, 40);
    frameRecord::copy(renderer, o.tint, nullptr, &whole);
    o.layers.clear();

    // The target goes back first, because SDL applies scale, viewport and clip to the current
    // target. The viewport is set from worldViewport, not from a saved value.
    SDL_SetRenderTarget(renderer, savedTarget);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    const SDL_Rect vp{worldViewport.x, worldViewport.y, worldViewport.w, worldViewport.h};
    SDL_RenderSetViewport(renderer, &vp);
    SDL_RenderSetClipRect(renderer, clipped ? &savedClip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, savedBlend);
    SDL_SetRenderDrawColor(renderer, cr, cg, cb, ca);
}

void Game::releasePkOutline() {
    PkOutline& o = control.pkOutline;
    for (SDL_Texture** t : {&o.silhouette, &o.outline, &o.tint}) {
        if (*t) frameRecord::destroyTexture(*t);
        *t = nullptr;
    }
    o.layersQueued = false;
    // Ready becomes to-be-built, so the next setupPkOutline makes new textures. A status of 0
    // stays, which keeps an earlier failure final.
    if (o.status == 1) o.status = -1;
}

void Game::drawPkHpBar(int32_t id, float q, Rect rect, bool reset) {
    PkHpBarState& st = control.pkHpBar;
    if (id != st.id || reset) {
        // A new target or a reset starts at its present HP with no trail, so the change from the
        // previous target's bar isn't shown as damage.
        st = PkHpBarState{id, q, q, q, q, -1};
    } else {
        if (q < st.last) {
            // A drop from 0.8 to 0.5 leaves the trail at 0.8 for 0.3 seconds. Taking the larger
            // value lets a second hit go on from where a running trail stands.
            st.trail = st.trailStartValue = std::max(st.shown, st.trail);
            st.trailStartTime = now + 0.3f;
        } else if (q > st.last) {
            st.trail = st.shown = q;
            st.trailStartTime = -1;
        }
        if (st.trailStartTime >= 0 && now >= st.trailStartTime) {
            const float t = std::clamp((now - st.trailStartTime) / 0.4f, 0.0f, 1.0f);
            // The trail shrinks fast at first and then slows: halfway through the 0.4 seconds it
            // has covered three quarters of the way, from 0.8 towards 0.5 down to 0.575.
            st.trail = st.trailStartValue + (1 - (1 - t) * (1 - t)) * (q - st.trailStartValue);
            if (t >= 1) {
                st.trail = q;
                st.trailStartTime = -1;
            }
        }
    }
    // Stored only now, since the comparison and the trail's start above need the values of the
    // previous call.
    st.shown = q;
    st.last = q;
    const int32_t mainWidth = static_cast<int32_t>(std::lround(rect.w * st.shown));
    const int32_t trailWidth = static_cast<int32_t>(std::lround(rect.w * st.trail));
    // The trail goes first and the HP layer covers its left part, so only the lost piece shows. In
    // a bar 200 wide, 0.575 over 0.5 leaves a strip of 15.
    if (trailWidth > mainWidth)
        drawHpBarFill(*this, "ui_new/mobile/pk_target_hp_dmg.png", st.trail, trailWidth, rect,
                      packTextColor(214, 204, 196), packTextColor(255, 246, 236));
    drawHpBarFill(*this, "ui_new/mobile/pk_target_hp.png", st.shown, mainWidth, rect,
                  packTextColor(210, 40, 36), textRed);
}

// The PK target frame has no place on the screen in this build: each frame it only tells the
// banner area that no frame stands in its way.
void Game::drawPkTargetFrame() { hud::setPkFrameArea(hud::offscreenRect()); }

}  // namespace kovrane
