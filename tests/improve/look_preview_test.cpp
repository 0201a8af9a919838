// A transformation standing in a box: its scale and place, the clip to the box, silhouettes, the body
// overlay's shadow and light layers, glow, and the fall-backs for missing actions, pictures and looks.

#include "core/Game.h"
#include "improve/LookPreview.h"
#include "tests/world/LookFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kovrane {
namespace {

// ARGB values. Blue 200 at alpha 128 over black gives 100, and red 100 added to itself gives 200,
// so neither half blending nor doubling runs into 0 or 255.
constexpr uint32_t kPreviewGreen = 0xFF00FF00u, kPreviewBlue = 0xFF0000C8u, kPreviewDarkRed = 0xFF640000u;

// Three looks on disk: 5 is plain, 6 has shadow and light layers, 7 is wider than the box. Each
// layer gets a single picture, the first idle frame of direction 1, and the tests draw that frame.
struct LookPreviewDraw : ::testing::Test, test::LookFixture {
    void SetUp() override {
        index(R"([{"id": 5, "dir": "elk"}, {"id": 6, "dir": "ghost"}, {"id": 7, "dir": "wide"}])");
        // The attack action is declared but gets no pictures, which the fall-back test relies on.
        content.write("looks/elk/look.json", R"({"pivotX": 20, "pivotY": 50, "w": 40, "h": 50, "top": 100,
            "actions": {"idle": {"frames": 8, "perDir": 1}, "attack": {"frames": 8, "perDir": 1}}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/elk/idle/f001.png", 40, 50, 0, kPreviewGreen));  // direction 1, first frame
        content.write("looks/wide/look.json", R"({"pivotX": 150, "pivotY": 50, "w": 300, "h": 50, "top": 100,
            "actions": {"idle": {"frames": 8, "perDir": 1}}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/wide/idle/f001.png", 300, 50, 0, kPreviewGreen));
        // A body overlay: shadow over the whole canvas, body on its upper half, light on a left strip.
        content.write("looks/ghost/look.json", R"({"pivotX": 20, "pivotY": 50, "w": 40, "h": 50, "top": 100,
            "actions": {"idle": {"frames": 8, "perDir": 1}}, "shadow": {"idle": 8}, "light": {"idle": 8}})");
        ASSERT_NO_FATAL_FAILURE(png("looks/ghost/_shadow/idle/f001.png", 40, 50, 0, kPreviewBlue));
        // 0 is fully transparent: the body leaves the lower half free, so a pixel there shows the
        // shadow alone.
        ASSERT_NO_FATAL_FAILURE(overlayPart("looks/ghost/idle/f001.png", [](int, int y) { return y < 25 ? kPreviewDarkRed : 0u; }));
        overlayPart("looks/ghost/_light/idle/f001.png", [](int x, int) { return x < 10 ? kPreviewGreen : 0u; });
    }
    // Saves a 40 x 50 picture filled by a function of x and y. The directories come first, as
    // saving a PNG does not create them. The ASSERT inside needs a void return type.
    void overlayPart(const std::string& name, const test::PixelFn& fill) {
        SDL_Surface* s = test::makeSurface(40, 50, fill);
        const std::string path = content.dir.file(name);
        platform::makeDirectories(path.substr(0, path.rfind('/')));
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
    }
    // Clears the whole target, so that nothing of an earlier draw is left to blend with or to be
    // read back.
    void background(uint8_t v) {
        SDL_SetRenderDrawColor(sdl.renderer, v, v, v, 255);
        SDL_RenderClear(sdl.renderer);
    }
    // The largest scale is held at 1.6, above the 0.8 that a 100 x 100 box gives these looks, so
    // the box decides the size in the tests below.
    void draw(int32_t look, bool overlay, Rect box, bool silhouette = false, int32_t glow = 0,
              const std::string& action = "idle", int32_t alpha = 255) {
        Game::drawLookPreview(looks, assets, sdl.renderer, TransformLookSpec{look, overlay, 0}, box, 0, 1, 1.0f, alpha,
                              action, 1.6f, silhouette, glow);
    }
    uint32_t at(int x, int y) const { return sdl.pixel(x, y); }
};

// Compares blue, green and red, each within 2, to allow for rounding in the blending: 0x7F passes
// for 0x80. Alpha is not compared.
bool previewNear(uint32_t got, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

TEST(LookPreviewScale, FitsTheBoxByHeightOrWidthAndNeverBeyondTheLargest) {
    // The smaller of the two fits wins. A top of 100 in this box gives 0.8 by height against 95 /
    // 115 = 0.83 by width; with the box 50 wide, the width gives 0.41 and decides.
    EXPECT_FLOAT_EQ(lookPreviewScale(1, 1.6f, 100, Rect{0, 0, 100, 100}), 0.8f);        // 80 % of the height
    EXPECT_FLOAT_EQ(lookPreviewScale(1, 1.6f, 100, Rect{0, 0, 50, 100}), 0.95f * 50 / 115);  // the width
    // By height this would be 0.8 x 400 / 30 = 10.7, so the largest scale cuts it.
    EXPECT_FLOAT_EQ(lookPreviewScale(1, 1.6f, 10, Rect{0, 0, 400, 400}), 1.6f);        // top 10 counts as 30
    EXPECT_FLOAT_EQ(lookPreviewScale(2, 3.4f, 20, Rect{0, 0, 1000, 60}), 2 * 1.6f);    // 0.8 x 60 / 30
    EXPECT_FLOAT_EQ(lookPreviewScale(1, 9.0f, 30, Rect{0, 0, 10, 1000}), 0.95f * 10 / 40);  // width over at least 40
    // The look's pivot, not its corner, is set on the middle of the box. The odd width 101 shows
    // that its half is taken as 50 and not 50.5.
    const PreviewPlace p = lookPreviewPlace(Rect{20, 20, 101, 100}, 0.8f, 20, 50, 40, 50);
    EXPECT_FLOAT_EQ(p.x, 54);  // 20 + 101 / 2 - 16
    EXPECT_FLOAT_EQ(p.y, 72);  // 120 - 8 - 40
    EXPECT_FLOAT_EQ(p.w, 32);
    EXPECT_FLOAT_EQ(p.h, 40);
}

TEST_F(LookPreviewDraw, ALookStandsEightUnitsAboveTheBoxBottom) {
    background(0);
    draw(5, false, Rect{20, 20, 100, 100});  // scale 0.8: 32 x 40 at (54, 72)
    // 32 x 40 from (54, 72) covers x 54..85 and y 72..111: two opposite corners are lit, and the
    // pixels one step outside each side are not.
    EXPECT_EQ(at(54, 72), kPreviewGreen);
    EXPECT_EQ(at(85, 111), kPreviewGreen);
    EXPECT_EQ(at(53, 90), 0xFF000000u);
    EXPECT_EQ(at(86, 90), 0xFF000000u);
    EXPECT_EQ(at(70, 112), 0xFF000000u);
    EXPECT_EQ(at(70, 71), 0xFF000000u);

    background(0);
    draw(5, false, Rect{20, 20, 100, 100}, false, 0, "idle", 128);
    EXPECT_TRUE(previewNear(at(70, 90), 0xFF008000u));
}

TEST_F(LookPreviewDraw, TheBoxClipsAWideLook) {
    background(0);
    // 300 x 0.8 = 240, so unclipped the look would reach from x -50 to 189, past both sides of the
    // box, which covers 20..119.
    draw(7, false, Rect{20, 20, 100, 100});  // 240 wide around x 70
    EXPECT_EQ(at(20, 100), kPreviewGreen);
    EXPECT_EQ(at(119, 100), kPreviewGreen);
    EXPECT_EQ(at(19, 100), 0xFF000000u);
    EXPECT_EQ(at(120, 100), 0xFF000000u);
}

TEST_F(LookPreviewDraw, ASilhouetteIsBlackAtTwoHundredOfTwoHundredFiftyFive) {
    background(255);
    draw(5, false, Rect{20, 20, 100, 100}, true, 200);  // glow never lights a silhouette
    // Black at alpha 200 leaves 55 / 255 of the white, and 55 is 0x37.
    EXPECT_TRUE(previewNear(at(70, 90), 0xFF373737u)) << std::hex << at(70, 90);
}

TEST_F(LookPreviewDraw, OverlayShadowStaysAndLightGoesInSilhouette) {
    // Scale 0.8 at (54, 72): body rows 72..91, shadow alone below, light on x 54..61.
    background(0);
    draw(6, true, Rect{20, 20, 100, 100});
    // x 80 lies clear of the light strip. The blue is 200 x 128 / 255 = 100, or 0x64.
    EXPECT_TRUE(previewNear(at(80, 100), 0xFF000064u)) << "the shadow at alpha 128";
    EXPECT_TRUE(previewNear(at(80, 80), kPreviewDarkRed)) << "the body over it";
    EXPECT_TRUE(previewNear(at(56, 80), 0xFF64FF00u)) << "the light added on the body";

    background(255);
    draw(6, true, Rect{20, 20, 100, 100}, true);
    // Over white, red and green keep 127 (0x7F), and blue is 100 + 127 = 227 (0xE3).
    EXPECT_TRUE(previewNear(at(80, 100), 0xFF7F7FE3u)) << "the shadow is never blackened: " << std::hex << at(80, 100);
    const uint32_t body = at(80, 80), lit = at(56, 80);
    EXPECT_TRUE(previewNear(body, lit)) << "no light in a silhouette";
    // Black at alpha 200 leaves 55 / 255 of the shadow's blue 227 beneath, about 49 (0x31).
    EXPECT_LT(body & 0xFF, 0x40u) << "the body is dark";
}

TEST_F(LookPreviewDraw, GlowDrawsTheLayersAgainAddedExceptTheShadow) {
    background(0);
    draw(6, true, Rect{20, 20, 100, 100}, false, 255);
    // 100 + 100 = 200, or 0xC8. A shadow drawn again would show blue 200 below in place of 100.
    EXPECT_TRUE(previewNear(at(80, 80), 0xFFC80000u)) << "the body twice";
    EXPECT_TRUE(previewNear(at(80, 100), 0xFF000064u)) << "the shadow once";
}

TEST_F(LookPreviewDraw, MissingPicturesActionsAndLooks) {
    background(0);
    draw(5, false, Rect{20, 20, 100, 100}, false, 0, "attack");  // an attack with no pictures: idle instead
    EXPECT_EQ(at(70, 90), kPreviewGreen);
    background(0);
    draw(5, false, Rect{20, 20, 100, 100}, false, 0, "dance");  // an action the look lacks: idle
    EXPECT_EQ(at(70, 90), kPreviewGreen);
    background(0);
    // Look 99 is not in the index and must draw nothing. The background is not cleared before the
    // next draw, so a stray pixel of it would still show at (70, 100).
    draw(99, false, Rect{20, 20, 100, 100});
    draw(6, false, Rect{20, 20, 100, 100}, false, 0, "idle", 255);  // drawn as a plain look: its body only
    EXPECT_EQ(at(70, 100), 0xFF000000u) << "no shadow without the overlay flag";
    EXPECT_TRUE(previewNear(at(70, 80), kPreviewDarkRed));
}

}  // namespace
}  // namespace kovrane
