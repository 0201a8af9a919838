/*
 * Orders the world's draw items, places them on the screen and draws them. Items carry a world
 * position and a pixel pivot; the camera turns the position into a screen point and the pivot
 * gives the corner. View scaling is done either in that transform or by the renderer, never by
 * both, and worldViewportSet tells which, so the flag and the renderer's scale have to change
 * together.
 */
#include "world/DrawList.h"

#include "assets/Draw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

void sortDrawItems(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.key > b.key;
    });
}

ScreenPoint worldToScreen(const WorldCamera& cam, float x, float y) {
    // With the world viewport set the renderer already scales by 1/viewScale. Example at viewScale
    // 1: an item 2 units right of the camera lands at 2 * 64 + 480 = 608 in a 960 wide view.
    const float s = cam.worldViewportSet ? 1.0f : 1.0f / cam.viewScale;
    ScreenPoint p;
    p.x = ((x - cam.cameraX) * worldUnitPx + cam.shakeX + cam.hitFeelX) * s + cam.viewW / 2;
    p.y = (cam.shakeY - (y - cam.cameraY) * worldUnitPx + cam.hitFeelY) * s + cam.viewH / 2;
    return p;
}

DrawPlacement placeDrawItem(const DrawItem& item, const WorldCamera& cam) {
    const ScreenPoint at = worldToScreen(cam, item.x, item.y);
    DrawPlacement d;
    d.left = at.x - item.pivotX;
    d.top = at.y - item.pivotY;
    d.width = static_cast<float>(item.w);
    d.height = static_cast<float>(item.h);
    // The margin is a quarter of the longer side: a 64 by 128 picture is dropped once it lies more
    // than 32 pixels outside.
    const float margin = 0.25f * static_cast<float>(std::max(item.w, item.h));
    d.culled = d.left > cam.viewW + margin || d.top > cam.viewH + margin || d.left + d.width < -margin ||
               d.top + d.height < -margin;
    // Ground tiles overlap by a pixel so no seam shows between them.
    if (item.layer == groundLayer) {
        d.width += 1;
        d.height += 1;
    }
    return d;
}

ViewportChange worldViewportFor(bool on, const ViewportInput& in) {
    ViewportChange c;
    if (on == in.currentlySet) return c;
    c.flagChanges = true;
    const float e = in.viewScale;
    if (e == 1.0f) return c;
    c.rendererChanges = true;
    // Example: uiScale 2 and viewScale 1.25 give a renderer scale of 1.6 and a 960 wide view
    // becomes 1200 units; 1200 * 1.6 covers the same 1920 pixels as 960 * 2.
    c.rendererScale = on ? in.uiScale / e : in.uiScale;
    const float r = c.rendererScale;
    c.x = static_cast<int32_t>(std::floor(static_cast<float>(in.viewOffsetX + in.renderInset) / r));
    c.y = static_cast<int32_t>(std::floor(static_cast<float>(in.viewOffsetY + in.renderInset) / r));
    if (on) {
        c.w = static_cast<int32_t>(std::lround(static_cast<float>(in.frameViewW) * e));
        c.h = static_cast<int32_t>(std::lround(static_cast<float>(in.frameViewH) * e));
    } else {
        c.w = in.frameViewW;
        c.h = in.frameViewH;
    }
    return c;
}

void applyWorldViewport(SDL_Renderer* renderer, const ViewportChange& change) {
    if (!renderer || !change.rendererChanges) return;
    // The scale goes first because SDL reads the viewport rectangle in units of the current scale.
    SDL_RenderSetScale(renderer, change.rendererScale, change.rendererScale);
    SDL_Rect view{change.x, change.y, change.w, change.h};
    SDL_RenderSetViewport(renderer, &view);
    SDL_RenderSetClipRect(renderer, nullptr);
}

void drawSortedItems(SDL_Renderer* renderer, std::vector<DrawItem>& items, const WorldCamera& cam) {
    sortDrawItems(items);
    for (const DrawItem& item : items) {
        if (!item.texture) continue;
        const DrawPlacement at = placeDrawItem(item, cam);
        if (at.culled) continue;
        const bool faint = item.alpha != 255;
        const bool additive = item.additive != 0;
        if (faint) SDL_SetTextureAlphaMod(item.texture, item.alpha);
        if (additive) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_ADD);
        SDL_Rect src{item.src[0], item.src[1], item.src[2], item.src[3]};
        drawPicture(renderer, item.texture, &src, SDL_FRect{at.left, at.top, at.width, at.height}, item.angle);
        // Alpha and blend mode belong to the texture, which other items may share, so they are
        // reset before the next item is drawn.
        if (additive) SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
        if (faint) SDL_SetTextureAlphaMod(item.texture, 255);
    }
}

}  // namespace kovrane
