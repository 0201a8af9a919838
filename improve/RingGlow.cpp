/*
 * Draws additive glows for the ring, either as copies of the figure cut into soft circles or as
 * plain tinted circles. drawRingGlows gives each glow a cell in one off-screen target, draws the
 * tinted figure there, multiplies it by the circle's alpha, then adds the cells to the screen. The
 * circle and the target are cached in runeTextures, each with the renderer that made it, and are
 * replaced when another renderer asks. drawGlowLayer is the shared step that tints a texture and
 * puts its settings back afterwards.
 */
#include "improve/RingGlow.h"

#include "assets/Draw.h"
#include "core/FrameRecord.h"
#include "core/Game.h"
#include "ui/Scopes.h"
#include "improve/ImproveTicks.h"
#include "world/DrawList.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The ring's glows: one soft circle texture for every glow, node and spark, and a glow pass that cuts a coloured
// copy of the figure into soft circles through an off-screen target, or falls back to tinted circles.
namespace kovrane {

// While true, drawRingGlows skips the off-screen target and draws tinted circles.
bool ringGlowTargetOff = false;

namespace {

constexpr int32_t glowCircleSide = 64;
constexpr int32_t glowTargetMinSide = 256;
constexpr int32_t glowRowMaxWidth = 4096;

// Each texture is kept with its renderer, because an SDL texture is only usable with the renderer
// that created it.
struct RuneTextures {
    SDL_Texture* circle = nullptr;
    SDL_Renderer* circleRenderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Renderer* targetRenderer = nullptr;
    int32_t targetW = 0, targetH = 0;
};
RuneTextures runeTextures;

// Multiplies what the target already holds, colour and alpha alike, by the source's alpha and
// ignores the source's colour. Drawing the white circle this way fades a cell towards its rim.
SDL_BlendMode maskMode() {
    static const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}
// Adds the source colour without weighting it by alpha. SDL's own additive mode leaves the
// destination alpha unchanged, so the cleared target still has alpha 0 after the figure is drawn,
// and a copy weighted by alpha would show nothing.
SDL_BlendMode addMode() {
    static const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    return mode;
}

// Returns a target of at least w x h, reusing the cached one when it is large enough in both
// directions. A replacement is sized for this request alone, at least 256 per side. Null on
// failure sends drawRingGlows to its circles.
SDL_Texture* glowTarget(SDL_Renderer* renderer, int32_t w, int32_t h) {
    RuneTextures& t = runeTextures;
    if (t.target && t.targetRenderer == renderer && t.targetW >= w && t.targetH >= h) return t.target;
    if (t.target && t.targetRenderer == renderer) frameRecord::destroyTexture(t.target);
    // Cleared before creation, so a failure leaves no old pointer behind; the stale sizes don't
    // matter because the target is tested first.
    t.target = nullptr;
    const int32_t tw = std::max(glowTargetMinSide, w), th = std::max(glowTargetMinSide, h);
    t.target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!t.target) return nullptr;
    SDL_SetTextureBlendMode(t.target, SDL_BLENDMODE_ADD);
    t.targetRenderer = renderer;
    t.targetW = tw;
    t.targetH = th;
    return t.target;
}

// The figure's glow in the colour and alpha, shifted by (dx, dy).
void drawFigureGlow(Game& g, const RingFigure& figure, int32_t dx, int32_t dy, uint32_t colour, uint8_t alpha) {
    // An overlay is drawn at 0.62 of the scale with its bottom edge on the foot; other layers put
    // their pivot there. At scale 1, an overlay 100 high starts 62 above the foot.
    const float e = figure.overlay ? figure.scale * 0.62f : figure.scale;
    for (const DrawItem& it : figure.layers) {
        const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
        const float top = figure.overlay ? e * it.h : e * it.pivotY;
        drawGlowLayer(g.renderer, it.texture, &src,
                      SDL_FRect{figure.foot.x - e * it.pivotX - dx, figure.foot.y - top - dy, e * it.w, e * it.h},
                      colour, alpha);
    }
}

}  // namespace

// Returns the cached circle, or builds it on first use and after a change of renderer. A failed
// build leaves the cache empty, so the next call tries again.
SDL_Texture* softGlowTexture(SDL_Renderer* renderer) {
    RuneTextures& t = runeTextures;
    if (t.circle && t.circleRenderer == renderer) return t.circle;
    // A texture of another renderer is not destroyed here: that renderer may be gone with it.
    t.circle = nullptr;
    t.circleRenderer = nullptr;
    if (!renderer) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, glowCircleSide, glowCircleSide, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    for (int32_t r = 0; r < glowCircleSide; ++r) {
        // Rows are stepped by pitch, since a surface may pad them beyond 4 x 64 bytes.
        auto* row = reinterpret_cast<uint8_t*>(surface->pixels) + r * surface->pitch;
        for (int32_t c = 0; c < glowCircleSide; ++c) {
            // Sampling at pixel centres keeps the circle symmetric; d is 0 in the middle and 1 at
            // the edge of the square.
            const double u = (c + 0.5) / glowCircleSide, v = (r + 0.5) / glowCircleSide;
            const double d = std::sqrt((2 * u - 1) * (2 * u - 1) + (2 * v - 1) * (2 * v - 1));
            const double k = std::clamp(1 - d, 0.0, 1.0);
            uint8_t* px = row + 4 * c;
            // White lets the colour mod set the tint exactly, so only alpha carries the shape: 63
            // at d = 0.5, and 0 from d = 1 out into the corners.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(k * k * 255);
        }
    }
    t.circle = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!t.circle) return nullptr;
    SDL_SetTextureBlendMode(t.circle, SDL_BLENDMODE_ADD);
    t.circleRenderer = renderer;
    return t.circle;
}

// Null until a glow pass has made a target; a later pass may replace it, so don't hold on to the
// pointer.
SDL_Texture* ringGlowTarget() { return runeTextures.target; }

// Needs the renderer to be still alive, as destroying an SDL renderer frees its textures too.
void destroyRuneTextures() {
    if (runeTextures.circle) frameRecord::destroyTexture(runeTextures.circle);
    if (runeTextures.target) frameRecord::destroyTexture(runeTextures.target);
    runeTextures = RuneTextures{};
}

// For when the textures are already gone with their renderer: the pointers are dropped without
// being destroyed.
void forgetRuneTextures() { runeTextures = RuneTextures{}; }

// A vertical gradient from two triangles that share the diagonal from corner 0 to corner 2, with
// the colours interpolated between the corners.
void drawRingBackdrop(SDL_Renderer* renderer, Rect rect, uint8_t alpha) {
    const float x0 = static_cast<float>(rect.x), y0 = static_cast<float>(rect.y);
    const float x1 = x0 + rect.w, y1 = y0 + rect.h;
    const SDL_Color top{44, 50, 62, alpha}, bottom{22, 27, 35, alpha};
    const SDL_Vertex v[4] = {{{x0, y0}, top, {0, 0}},
                             {{x1, y0}, top, {0, 0}},
                             {{x1, y1}, bottom, {0, 0}},
                             {{x0, y1}, bottom, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Geometry without a texture takes the renderer's draw blend mode, so alpha has an effect only
    // with this set.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    renderGeometry(renderer, nullptr, v, 4, indices, 6);
}

void drawGlowLayer(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst,
                   uint32_t colour, uint8_t alpha) {
    if (!texture) return;
    // Blend mode and mods belong to the texture, which other drawing may share, so they are saved
    // here and restored after the draw. The mask step also relies on this: a leftover alpha mod on
    // the circle would weaken the mask.
    SDL_BlendMode blend;
    uint8_t r, g, b, a;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(texture, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    SDL_SetTextureAlphaMod(texture, alpha);
    drawPicture(renderer, texture, source, dst, 0);
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
}

void drawTintedGlow(SDL_Renderer* renderer, Rect rect, uint32_t colour, uint8_t alpha) {
    SDL_Texture* circle = softGlowTexture(renderer);
    if (!circle) return;
    drawGlowLayer(renderer, circle, nullptr,
                  SDL_FRect{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                            static_cast<float>(rect.h)},
                  colour, alpha);
}

void Game::drawAdditivePicture(const std::string& name, float x, float y, float w, float h, uint32_t tint,
                               uint8_t alpha) {
    Picture* p = assets.texture(name, false);
    if (!p || !p->texture) return;
    drawGlowLayer(renderer, p->texture, nullptr, SDL_FRect{x, y, w, h}, tint, alpha);
}

void Game::drawRingGlows(const std::vector<RingGlow>& glows, const RingFigure& figure) {
    if (glows.empty()) return;
    const RingGlowRow row = ringGlowRow(glows);
    const SDL_BlendMode mask = maskMode(), add = addMode();
    SDL_Texture* target = nullptr;
    // The row must fit in 4096 pixels of width, otherwise this pass uses the circles.
    if (!ringGlowTargetOff && row.width <= glowRowMaxWidth && SDL_RenderTargetSupported(renderer) &&
        mask != SDL_BLENDMODE_INVALID && add != SDL_BLENDMODE_INVALID)
        target = glowTarget(renderer, row.width, row.height);
    if (!target) {
        for (const RingGlow& g : glows) drawTintedGlow(renderer, ringGlowSquare(g.box), g.colour, g.alpha);
        return;
    }

    // Target, scale, viewport, clip and draw colour all change below, and the caller's must come
    // back.
    RenderStateKeep kept(renderer);

    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, 1, 1);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_Texture* circle = softGlowTexture(renderer);
    std::vector<bool> masked(glows.size(), false);
    for (size_t k = 0; k < glows.size(); ++k) {
        const Rect& cell = row.cells[k];
        const SDL_Rect c{cell.x, cell.y, cell.w, cell.h};
        // The clip keeps the figure from spilling into neighbouring cells.
        SDL_RenderSetClipRect(renderer, &c);
        // Without blending, the transparent fill overwrites what an earlier pass left in the
        // reused target.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        frameRecord::fillRect(renderer, &c);
        const Rect square = ringGlowSquare(glows[k].box);
        // The shift maps the glow's square onto its cell: with the square at x 300 and the cell at
        // 64, a foot at 310 is drawn at 74.
        drawFigureGlow(*this, figure, square.x - cell.x, square.y - cell.y, glows[k].colour, glows[k].alpha);
        // A renderer may refuse the custom mode; the cell then stays unmasked and its glow is
        // drawn as a circle below.
        if (circle && SDL_SetTextureBlendMode(circle, mask) == 0) {
            const SDL_FRect dst{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                                static_cast<float>(cell.h)};
            drawPicture(renderer, circle, nullptr, dst, 0);
            SDL_SetTextureBlendMode(circle, SDL_BLENDMODE_ADD);
            masked[k] = true;
        }
    }

    // Has to come before the copies: they go to the caller's target, and a texture can't be read
    // while it is the one being drawn to.
    kept.restore();

    const bool targetAdds = SDL_SetTextureBlendMode(target, add) == 0;
    for (size_t k = 0; k < glows.size(); ++k) {
        const Rect square = ringGlowSquare(glows[k].box);
        // Chosen for each glow, so one unmasked cell doesn't cost the others their figure glow.
        if (targetAdds && masked[k]) {
            const SDL_Rect src{row.cells[k].x, row.cells[k].y, row.cells[k].w, row.cells[k].h};
            const SDL_Rect dst{square.x, square.y, square.w, square.h};
            renderCopy(renderer, target, &src, &dst);
        } else {
            drawTintedGlow(renderer, square, glows[k].colour, glows[k].alpha);
        }
    }
}

}  // namespace kovrane
