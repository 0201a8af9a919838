#include "world/DrawList.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kovrane
