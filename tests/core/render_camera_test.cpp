#include "core/Jitter.h"
#include "tests/control/control_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/frame_support.h"

#include <gtest/gtest.h>

namespace kovrane::test {
namespace {

// A 1097 x 640 view over a map of the given size in world units, origin at (0, 0).
struct CameraFixture : ::testing::Test {
    Game g;
    void map(float widthUnits, float heightUnits) {
        g.logicalW = 1097;
        g.logicalH = 640;
        g.world.map.loaded = true;
        g.world.map.box[0] = 0;
        g.world.map.box[1] = 0;
        g.world.map.box[2] = widthUnits * 64;
        g.world.map.box[3] = heightUnits * 64;  // y grows downward in map pixels
    }
};

TEST_F(CameraFixture, WithoutBoundsTheCameraIsTheOwnPosition) {
    g.ownX = 12.5f;
    g.ownY = -3;
    g.updateCamera();
    EXPECT_FLOAT_EQ(g.cameraX, 12.5f);
    EXPECT_FLOAT_EQ(g.cameraY, -3);
    EXPECT_FLOAT_EQ(g.viewBaseScale, 1);
}

TEST_F(CameraFixture, StopsAtTheMapEdges) {
    map(100, 100);  // x 0..100, y -100..0
    const float hw = 1097 * 1.05f / 128, hh = 640 * 1.05f / 128;
    g.ownX = 1;
    g.ownY = -50;
    g.updateCamera();
    EXPECT_FLOAT_EQ(g.cameraX, hw) << "the view stops at the left edge";
    EXPECT_FLOAT_EQ(g.cameraY, -50);
    g.ownX = 50;
    g.ownY = -60;
    g.updateCamera();
    EXPECT_FLOAT_EQ(g.cameraX, 50);
    EXPECT_FLOAT_EQ(g.cameraY, -60);
    g.ownY = -99.9f;
    g.updateCamera();
    // The map edge would put the camera at -100 + hh, but the own character keeps 0.3 to the bottom.
    EXPECT_NEAR(g.cameraY, -99.9f - 0.3f + hh, 1e-4);
}

TEST_F(CameraFixture, NarrowMapIsCentredAndTheOwnCharacterStaysInView) {
    map(5, 100);  // narrower than the view even at its smallest
    g.ownX = 3;
    g.ownY = -50;
    g.updateCamera();
    EXPECT_FLOAT_EQ(g.cameraX, 2.5f);
    map(100, 100);
    g.ownX = 50;
    g.ownY = -50;
    g.cameraY = 0;
    g.updateCamera();
    const float hh = 640 * 1.05f / 128;
    EXPECT_GE(g.cameraY, g.ownY + 1.6f - hh - 1e-5f);
    EXPECT_LE(g.cameraY, g.ownY - 0.3f + hh + 1e-5f);
}

TEST_F(CameraFixture, SmallMapShrinksTheViewButNotBelowThirtyPercent) {
    map(4, 2);
    g.updateCamera();
    float fit = std::min(2 * 64 / 640.0f, 4 * 64 / 1097.0f);  // 0.2
    EXPECT_FLOAT_EQ(g.viewBaseScale, std::max(fit / 1.05f, 0.3f));
    EXPECT_FLOAT_EQ(g.viewScale(), 1.05f * g.viewBaseScale);
}

TEST_F(CameraFixture, ZoomTableWithOutOfRangeLevelsReadAsZero) {
    struct Case {
        int zoom;
        float scale;
    } cases[] = {{0, 1.05f}, {1, 1.2f}, {2, 1.35f}, {5, 1.05f}, {-1, 1.05f}};
    for (const Case& c : cases) {
        g.options.zoom = c.zoom;
        EXPECT_FLOAT_EQ(g.viewScale(), c.scale) << c.zoom;
    }
}

// The camera after the window changes size: the frame drawn right after the size event places the view
// for the new logical width, not the last frame's.
struct CameraResize : ControlFixture {
    MetricsGuard metrics;
    HeadlessSdl sdl{1136, 640};

    void SetUp() override {
        drawWindowsOn(*g, sdl.renderer);
        g->windowW = 1136;
        g->windowH = 640;
        // A map of 100 x 100 units, x 0..100 and y -100..0, the own character at its left edge.
        g->world.map.loaded = true;
        g->world.map.originX = 0;
        g->world.map.originY = 0;
        g->world.map.box[0] = 0;
        g->world.map.box[1] = 0;
        g->world.map.box[2] = 100 * 64;
        g->world.map.box[3] = 100 * 64;
        g->ownX = 1;
        g->ownY = -50;
    }
    void TearDown() override { g->renderer = nullptr; }
};

TEST_F(CameraResize, TheFirstFrameAfterTheSizeEventUsesTheNewWidth) {
    g->render();
    // The view stops at the map's left edge: its half width in world units.
    EXPECT_FLOAT_EQ(g->cameraX, 1136 * 1.05f / 128);

    struct Case {
        int w, h;
        int32_t logicalW;
    } cases[] = {{1600, 640, 1600}, {800, 640, 960}, {1920, 1080, 1138}};
    for (const Case& c : cases) {
        g->handleEvent(windowResized(c.w, c.h));
        g->render();
        EXPECT_EQ(g->logicalW, c.logicalW) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(g->cameraX, static_cast<float>(c.logicalW) * 1.05f / 128) << c.w << " x " << c.h;
    }
}

TEST(DiamondDelta, WorldVectorsAsCellVectors) {
    Vec2 d = diamondDelta(1, -0.5f);
    EXPECT_FLOAT_EQ(d.x, 2);
    EXPECT_FLOAT_EQ(d.y, 0);
    Vec2 back = diamondDelta(cellToWorldX(3, 1), cellToWorldY(3, 1));
    EXPECT_FLOAT_EQ(back.x, 3);
    EXPECT_FLOAT_EQ(back.y, 1);
}

TEST(Jitter, TableComesFromFiveBytes) {
    struct Case {
        uint8_t bytes[5];
        JitterTable t;
    } cases[] = {{{0, 0, 0, 0, 0}, {-2, -2, 248, 248, 248}},
                 {{4, 3, 7, 15, 255}, {2, 1, 255, 255, 255}},
                 {{2, 7, 8, 1, 3}, {0, 0, 248, 249, 251}}};
    for (const Case& c : cases) {
        JitterTable t = makeJitterTable(c.bytes);
        EXPECT_EQ(t.offsetX, c.t.offsetX);
        EXPECT_EQ(t.offsetY, c.t.offsetY);
        EXPECT_EQ(t.factor1, c.t.factor1);
        EXPECT_EQ(t.factor2, c.t.factor2);
        EXPECT_EQ(t.factor3, c.t.factor3);
    }
}

TEST(Jitter, ColoursScaleTheirBytesAndKeepAlpha) {
    ScopedJitter jitter({0, 0, 0, 4, 7});  // factors 248, 252, 255
    EXPECT_EQ(jitterColor(0x80FFFFFFu), 0x80FFFCF8u);
    EXPECT_EQ(jitterColor(0x12000000u), 0x12000000u);
    uint8_t r = 100, g = 100, b = 100;
    jitterRgb(r, g, b);
    EXPECT_EQ(r, 97);  // 100 * 248 / 255 = 97.25
    EXPECT_EQ(g, 98);
    EXPECT_EQ(b, 100);
}

TEST(Jitter, FailedRandomSourceMeansNoJitter) {
    setRandomSource([](void*, size_t) { return false; });
    remakeJitterTable();
    JitterOffset o = jitterOffset();
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(jitterColor(0xFFFFFFFFu), 0xFFFFFFFFu);
    setRandomSource({});
    remakeJitterTable();
}

}  // namespace
}  // namespace kovrane::test
