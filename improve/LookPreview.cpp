/*
 * Draws one look scaled to a box, with its pivot near the bottom edge. The short drawLookPreview
 * passes the game's own looks, assets and renderer to the long one, which settles the action and
 * frame, gathers the layers and draws them in order through drawPreviewLayer. All layers share one
 * scale from lookPreviewScale, and lookPreviewPlace sets each by its own pivot, so they line up.
 * The texture settings and the clip changed on the way are put back, so later draws find them as
 * they were.
 */
#include "improve/LookPreview.h"

#include "assets/Assets.h"
#include "assets/Draw.h"
#include "core/Game.h"
#include "world/DrawList.h"
#include "world/Looks.h"

#include <SDL.h>

#include <algorithm>

// A transformation drawn standing in a box: the gacha grid, detail, collection and the reveal.
namespace kovrane {

// The look may take 80% of the box height, and 95% of its width for an assumed width of 1.15 times
// its top. With a 100 by 120 box and a top of 80, tall is 1.2 and wide is 95 / 92, about 1.03, so
// 1.03 wins if largest is higher. The floor of 30 keeps a zero top from dividing by zero. scale
// multiplies after the limits, so a value above 1 can outgrow them.
float lookPreviewScale(float scale, float largest, int32_t lookTop, Rect box) {
    const float top = static_cast<float>(std::max(30, lookTop));
    const float tall = 0.8f * static_cast<float>(box.h) / top;
    const float wide = 0.95f * static_cast<float>(box.w) / std::max(1.15f * top, 40.0f);
    return scale * std::min({largest, tall, wide});
}

// Puts the pivot at the box's middle, 8 pixels above its bottom. The pivot is in unscaled pixels:
// with box.x 10, width 100, s 2 and pivotX 20, the left edge is 10 + 50 - 40 = 20.
PreviewPlace lookPreviewPlace(Rect box, float s, float pivotX, float pivotY, int32_t w, int32_t h) {
    return PreviewPlace{static_cast<float>(box.x) + static_cast<float>(box.w / 2) - s * pivotX,
                        static_cast<float>(box.y + box.h - 8) - s * pivotY, static_cast<float>(w) * s,
                        static_cast<float>(h) * s};
}

namespace {

// One layer with its own colour, alpha and blending, all put back after.
void drawPreviewLayer(SDL_Renderer* renderer, const DrawItem& it, const PreviewPlace& at, int32_t alpha,
                      bool additive, bool black) {
    if (!it.texture || alpha <= 0) return;
    // SDL keeps these settings on the texture, not on the draw call; without the restore, a
    // silhouette's black would tint the next draw of the same texture.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(it.texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(it.texture, &a);
    SDL_GetTextureBlendMode(it.texture, &mode);
    // A black colour mod zeroes the colour and leaves the alpha, which gives the outline filled in
    // black.
    if (black) SDL_SetTextureColorMod(it.texture, 0, 0, 0);
    SDL_SetTextureAlphaMod(it.texture, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
    SDL_SetTextureBlendMode(it.texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
    drawPicture(renderer, it.texture, &src, SDL_FRect{at.x, at.y, at.w, at.h}, 0);
    SDL_SetTextureColorMod(it.texture, r, g, b);
    SDL_SetTextureAlphaMod(it.texture, a);
    SDL_SetTextureBlendMode(it.texture, mode);
}

}  // namespace

void Game::drawLookPreview(Looks& looks, Assets& assets, SDL_Renderer* renderer, const TransformLookSpec& spec,
                           Rect box, float time, int32_t direction, float scale, int32_t alpha,
                           const std::string& action, float largestScale, bool silhouette, int32_t glow) {
    const LookDef* def = looks.loadLook(assets, spec.look);
    if (!def) return;
    std::string use = action;
    // An overlay lets Looks choose the action; a plain look falls back to idle when it lacks the
    // one asked for.
    if (spec.overlay)
        use = looks.resolveAction(assets, spec.look, action);
    else if (!def->actions.count(action))
        use = "idle";
    const auto entry = def->actions.find(use);
    const int32_t perDir = entry != def->actions.end() ? entry->second.perDir : 4;
    const int32_t frame = looks.frameIndex(assets, def->dir, use, time, perDir, use == "idle");

    DrawItem layers[3];
    int32_t count = 0;
    if (spec.overlay) {
        // Warming is asked for on every fifteenth frame only, not at each draw.
        if (assets.frame % 15 == 0) looks.warmLookLayers(assets, spec.look, use, direction, spec.variant, false);
        count = looks.shadowAndLight(assets, spec.look, use, direction, frame, layers, spec.variant, nullptr);
    } else if (looks.frameTexture(assets, spec.look, use, direction, frame, layers[0], nullptr, 0)) {
        count = 1;
    }
    // No layer could be had, so idle is tried instead. For a plain look the retry goes one step
    // deep, because use is then idle and the next miss just returns.
    if (count == 0) {
        if (use != "idle")
            drawLookPreview(looks, assets, renderer, spec, box, time, direction, scale, alpha, "idle", largestScale,
                            silhouette, glow);
        return;
    }

    const float s = lookPreviewScale(scale, largestScale, def->top, box);
    SDL_Rect savedClip{};
    // The flag is kept apart from the rectangle because SDL reports an empty one when clipping is
    // off.
    const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (hadClip) SDL_RenderGetClipRect(renderer, &savedClip);
    const SDL_Rect clip{box.x, box.y, box.w, box.h};
    SDL_RenderSetClipRect(renderer, &clip);
    for (int32_t i = 0; i < count; ++i) {
        const DrawItem& it = layers[i];
        const PreviewPlace at = lookPreviewPlace(box, s, it.pivotX, it.pivotY, it.w, it.h);
        const bool light = it.additive != 0;
        const bool shadow = spec.overlay && it.layer == -1;  // the shadow layer comes first, below the body
        if (light) {
            // Light is additive and would brighten the black shape, so a silhouette leaves it out.
            if (silhouette) continue;
            drawPreviewLayer(renderer, it, at, alpha, true, false);
        } else if (shadow) {
            // The shadow's own alpha scales the requested one: 128 with a layer alpha of 100 gives
            // 50.
            drawPreviewLayer(renderer, it, at, alpha * it.alpha / 255, false, false);
            continue;  // never blackened, never glowing
        } else if (silhouette) {
            // A silhouette is slightly see-through: a full alpha of 255 is drawn at 200.
            drawPreviewLayer(renderer, it, at, alpha * 200 / 255, false, true);
        } else {
            drawPreviewLayer(renderer, it, at, alpha, false, false);
        }
        // The glow is a second, additive pass over the same layer, light included; alpha 255 with
        // glow 128 adds it at 128.
        if (glow > 0 && !silhouette) drawPreviewLayer(renderer, it, at, alpha * glow / 255, true, false);
    }
    // Put back the clip of whoever drew around the preview (a press scope, a scroll list).
    SDL_RenderSetClipRect(renderer, hadClip ? &savedClip : nullptr);
}

void Game::drawLookPreview(const TransformLookSpec& spec, Rect box, float t, int32_t direction, float scale,
                           int32_t alpha, const std::string& action, float largestScale, bool silhouette,
                           int32_t glow) {
    drawLookPreview(world.looks, assets, renderer, spec, box, t, direction, scale, alpha, action, largestScale,
                    silhouette, glow);
}

}  // namespace kovrane
