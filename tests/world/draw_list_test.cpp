#include "support/Harness.h"
#include "world/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kovrane {
namespace {

DrawItem item(int32_t layer, float key, int32_t tag) {
    DrawItem d;
    d.layer = layer;
    d.key = key;
    d.src[0] = tag;  // identifies the item in the sorted list
    return d;
}

std::vector<int32_t> tags(const std::vector<DrawItem>& items) {
    std::vector<int32_t> out;
    for (const DrawItem& d : items) out.push_back(d.src[0]);
    return out;
}

TEST(DrawOrder, LayerAscendingKeyDescendingStable) {
    std::vector<DrawItem> items = {
        item(0, 3.0f, 1),  item(0, 5.0f, 2),  item(-2, 0, 3),   item(-1, 4.0f, 4), item(-2, 0, 5),
        item(-2, -1e9f, 6), item(0, 3.0f, 7), item(7, 100, 8),  item(-2, 0, 9),    item(0, 5.0f, 10),
    };
    sortDrawItems(items);
    // Ground in append order, animated cells over it, shadows, then layer 0 from the top
    // of the map down, equal keys in append order (the layers of one body).
    EXPECT_EQ(tags(items), (std::vector<int32_t>{3, 5, 9, 6, 4, 2, 10, 1, 7, 8}));
}

TEST(DrawOrder, EveryBodysLayersKeepTheirOrderInALongList) {
    // Small lists are sorted by insertion whatever the sort; past 16 items only a
    // stable sort keeps the layers of one body (equal keys) in the order they came.
    constexpr int bodies = 24, layers = 6;
    const float keyOf[bodies] = {3, -7, 12, 0.5f, 9, -2, 15, 4, -11, 8, 1, 6, -4, 13, 2, -9, 10, 5, -1, 7, 14, -6, 11, 3.5f};
    std::vector<DrawItem> items;
    for (int b = 0; b < bodies; ++b) {
        for (int l = 0; l < layers; ++l) items.push_back(item(0, keyOf[b], b * 100 + l));
        items.push_back(item(groundLayer, 0, -1 - b));  // a ground tile between bodies
    }
    sortDrawItems(items);

    std::vector<int> byKey(bodies);
    for (int b = 0; b < bodies; ++b) byKey[b] = b;
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keyOf[a] > keyOf[b]; });
    std::vector<int32_t> want;
    for (int b = 0; b < bodies; ++b) want.push_back(-1 - b);
    for (int b : byKey)
        for (int l = 0; l < layers; ++l) want.push_back(b * 100 + l);
    EXPECT_EQ(tags(items), want);
}

TEST(WorldCamera, TransformAndScale) {
    WorldCamera cam;
    cam.cameraX = 10;
    cam.cameraY = 5;
    cam.viewW = 960;
    cam.viewH = 640;
    cam.viewScale = 1.2f;
    cam.worldViewportSet = true;
    ScreenPoint p = worldToScreen(cam, 11, 4);  // one unit right and one down
    EXPECT_FLOAT_EQ(p.x, 480 + 64);
    EXPECT_FLOAT_EQ(p.y, 320 + 64);
    cam.shakeX = 3;
    cam.hitFeelY = -2;
    p = worldToScreen(cam, 10, 5);
    EXPECT_FLOAT_EQ(p.x, 483);
    EXPECT_FLOAT_EQ(p.y, 318);
    // UI coordinates: the same place on the screen, scaled by 1 / viewScale.
    cam.worldViewportSet = false;
    cam.shakeX = 0;
    cam.hitFeelY = 0;
    p = worldToScreen(cam, 11, 4);
    EXPECT_FLOAT_EQ(p.x, 64 / 1.2f + 480);
    EXPECT_FLOAT_EQ(p.y, 64 / 1.2f + 320);
}

TEST(WorldCamera, CullingUsesAQuarterOfTheLargerSide) {
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 960;
    cam.viewH = 640;
    // 100 x 40 with its left edge 24 / 26 px beyond the right border (margin 25).
    DrawItem d;
    d.w = 100;
    d.h = 40;
    d.x = (960 + 24 - 480) / 64.0f;
    d.y = 0;
    EXPECT_FALSE(placeDrawItem(d, cam).culled);
    d.x = (960 + 26 - 480) / 64.0f;
    EXPECT_TRUE(placeDrawItem(d, cam).culled);
    // Left, top and bottom edges.
    d.x = (-100 - 24 - 480) / 64.0f;
    EXPECT_FALSE(placeDrawItem(d, cam).culled);
    d.x = (-100 - 26 - 480) / 64.0f;
    EXPECT_TRUE(placeDrawItem(d, cam).culled);
    d.x = 0;
    d.pivotY = 40 + 320 + 26;  // bottom edge 26 px above the top
    EXPECT_TRUE(placeDrawItem(d, cam).culled);
    d.pivotY = -(320 + 26);    // top edge 26 px below the bottom
    EXPECT_TRUE(placeDrawItem(d, cam).culled);
    d.pivotY = -(320 + 24);
    EXPECT_FALSE(placeDrawItem(d, cam).culled);
}

TEST(WorldCamera, PlacementAndGroundSeams) {
    WorldCamera cam;
    cam.worldViewportSet = true;
    DrawItem d;
    d.x = 1;
    d.y = 1;
    d.pivotX = 10;
    d.pivotY = 20;
    d.w = 1024;
    d.h = 1024;
    DrawPlacement p = placeDrawItem(d, cam);
    EXPECT_FLOAT_EQ(p.left, 480 + 64 - 10);
    EXPECT_FLOAT_EQ(p.top, 320 - 64 - 20);
    EXPECT_FLOAT_EQ(p.width, 1024);
    d.layer = groundLayer;
    p = placeDrawItem(d, cam);
    EXPECT_FLOAT_EQ(p.width, 1025);
    EXPECT_FLOAT_EQ(p.height, 1025);
    // Sizes are not scaled with the camera, even in UI coordinates.
    cam.worldViewportSet = false;
    cam.viewScale = 1.35f;
    EXPECT_FLOAT_EQ(placeDrawItem(d, cam).height, 1025);
}

TEST(WorldViewport, SwitchingScaleAndSize) {
    ViewportInput in;
    in.viewScale = 1.2f;
    in.uiScale = 1;
    in.frameViewW = 960;
    in.frameViewH = 640;
    ViewportChange on = worldViewportFor(true, in);
    EXPECT_TRUE(on.flagChanges);
    EXPECT_TRUE(on.rendererChanges);
    EXPECT_NEAR(on.rendererScale, 0.8333f, 1e-4);
    EXPECT_EQ(on.w, 1152);
    EXPECT_EQ(on.h, 768);
    EXPECT_EQ(on.x, 0);
    in.currentlySet = true;
    ViewportChange off = worldViewportFor(false, in);
    EXPECT_FLOAT_EQ(off.rendererScale, 1);
    EXPECT_EQ(off.w, 960);
    EXPECT_EQ(off.h, 640);
    // Already on: nothing changes.
    ViewportChange again = worldViewportFor(true, in);
    EXPECT_FALSE(again.flagChanges);
    EXPECT_FALSE(again.rendererChanges);
    // A view scale of exactly 1 leaves scale and viewport alone both ways.
    in.viewScale = 1;
    in.currentlySet = false;
    ViewportChange same = worldViewportFor(true, in);
    EXPECT_TRUE(same.flagChanges);
    EXPECT_FALSE(same.rendererChanges);
    // Offsets and the frame target's inset, in renderer units.
    in.viewScale = 1.35f;
    in.uiScale = 2;
    in.viewOffsetX = 30;
    in.viewOffsetY = 11;
    in.renderInset = 24;
    ViewportChange inset = worldViewportFor(true, in);
    EXPECT_NEAR(inset.rendererScale, 2 / 1.35f, 1e-5);
    EXPECT_EQ(inset.x, static_cast<int32_t>(54 / (2 / 1.35f)));  // floor(36.45) = 36
    EXPECT_EQ(inset.y, 23);                                      // floor(35 / 1.4815) = 23
    EXPECT_EQ(inset.w, 1296);
    EXPECT_EQ(inset.h, 864);
}

// A solid picture of one colour.
SDL_Texture* solid(SDL_Renderer* r, int w, int h, uint32_t argb) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(w * h), argb);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

DrawItem at(SDL_Texture* t, float x, float y, int w, int h, int32_t layer, float key) {
    DrawItem d;
    d.texture = t;
    d.src[2] = w;
    d.src[3] = h;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.layer = layer;
    d.key = key;
    return d;
}

TEST(DrawSortedItems, PixelsFollowTheOrder) {
    test::HeadlessSdl sdl(200, 100);
    ASSERT_NE(sdl.renderer, nullptr);
    SDL_Texture* red = solid(sdl.renderer, 40, 40, 0xFFFF0000);
    SDL_Texture* green = solid(sdl.renderer, 40, 40, 0xFF00FF00);
    SDL_Texture* blue = solid(sdl.renderer, 40, 40, 0xFF0000FF);
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 200;
    cam.viewH = 100;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // World (0, 0) is the view's centre (100, 50). Green (key 3) covers red (key 5);
    // the blue ground tile lies under both although it was appended last.
    std::vector<DrawItem> items = {at(green, 0, 0, 40, 40, 0, 3), at(red, 10 / 64.0f, 0, 40, 40, 0, 5),
                                   at(blue, -20 / 64.0f, 0, 40, 40, groundLayer, 0)};
    drawSortedItems(sdl.renderer, items, cam);
    EXPECT_EQ(sdl.pixel(105, 60), 0xFF00FF00u);  // green over red
    EXPECT_EQ(sdl.pixel(145, 60), 0xFFFF0000u);  // red alone
    EXPECT_EQ(sdl.pixel(85, 60), 0xFF0000FFu);   // the ground
    EXPECT_EQ(sdl.pixel(120, 89), 0xFF00FF00u);
    EXPECT_EQ(sdl.pixel(120, 91), 0xFF000000u);  // below everything
    // The ground tile (80..119 x 50..89) is drawn one pixel wider and higher.
    EXPECT_EQ(sdl.pixel(120, 90), 0xFF0000FFu);
    EXPECT_EQ(sdl.pixel(121, 90), 0xFF000000u);
    SDL_DestroyTexture(red);
    SDL_DestroyTexture(green);
    SDL_DestroyTexture(blue);
}

TEST(DrawSortedItems, AlphaAndBlendArePutBack) {
    test::HeadlessSdl sdl(100, 100);
    SDL_Texture* white = solid(sdl.renderer, 20, 20, 0xFFFFFFFF);
    WorldCamera cam;
    cam.worldViewportSet = true;
    cam.viewW = 100;
    cam.viewH = 100;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    DrawItem faint = at(white, 0, 0, 20, 20, 0, 0);
    faint.alpha = 115;
    DrawItem glow = at(white, 30 / 64.0f, 0, 20, 20, 0, 0);
    glow.additive = 1;
    DrawItem away = at(white, 200 / 64.0f, 0, 20, 20, 0, 0);  // culled
    std::vector<DrawItem> items = {faint, glow, away};
    drawSortedItems(sdl.renderer, items, cam);
    uint32_t p = sdl.pixel(55, 55);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 115, 2);
    EXPECT_EQ(sdl.pixel(85, 55), 0xFFFFFFFFu);
    uint8_t alpha = 0;
    SDL_GetTextureAlphaMod(white, &alpha);
    EXPECT_EQ(alpha, 255);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(white, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(white);
}

TEST(DrawSortedItems, ViewportSwitchOnTheRenderer) {
    test::HeadlessSdl sdl(960, 640);
    ViewportInput in;
    in.viewScale = 1.2f;
    ViewportChange on = worldViewportFor(true, in);
    applyWorldViewport(sdl.renderer, on);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(sdl.renderer, &sx, &sy);
    EXPECT_NEAR(sx, 1 / 1.2f, 1e-5);
    SDL_Rect view;
    SDL_RenderGetViewport(sdl.renderer, &view);
    EXPECT_EQ(view.w, 1152);
    EXPECT_EQ(view.h, 768);
}

}  // namespace
}  // namespace kovrane
