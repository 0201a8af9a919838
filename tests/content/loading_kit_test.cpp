/*
 * Draws the loading screen's parts into a 320x200 headless renderer and reads single pixels back
 * to prove where they land and in what colour. The fixture points the background path into a
 * temporary folder, and the kit's pictures are picked up from that same folder, so a test writes
 * its pictures first and loads the kit afterwards. Line parsing, easing and layout sums are
 * checked without a renderer. The background path, the shown fraction and the last bar time live
 * outside the fixture, so tests set or reset them themselves.
 */
#include "content/FirstScreen.h"
#include "content/LoadingBar.h"
#include "content/LoadingKit.h"
#include "content/SolidPicture.h"
#include "support/Harness.h"
#include "tests/assets/picture_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace kovrane::phone {
namespace {

using test::argb;
using test::solidPng;

// Compares the three colour bytes at shifts 0, 8 and 16; the top byte, alpha, is left out. A
// difference equal to the tolerance still passes.
bool near(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

TEST(LoadingKit, RunnerLines) {
    RunnerLine line;
    ASSERT_TRUE(parseRunnerLine("runner_me 8 12.5 64 48 32 40 2", line));
    EXPECT_EQ(line.name, "runner_me");
    EXPECT_EQ(line.values.frames, 8);
    EXPECT_FLOAT_EQ(line.values.fps, 12.5f);
    EXPECT_EQ(line.values.frameH, 48);
    EXPECT_EQ(line.values.divisor, 2);
    // A full line is a name and seven numbers. Zero frames or a zero divisor is refused even
    // though all fields are there, and the third line stops one number short.
    EXPECT_FALSE(parseRunnerLine("runner_me 0 12 64 48 32 40 2", line));
    EXPECT_FALSE(parseRunnerLine("runner_me 8 12 64 48 32 40 0", line));
    EXPECT_FALSE(parseRunnerLine("runner_me 8 12 64 48 32 40", line));
    EXPECT_FALSE(parseRunnerLine("", line));
    // A name longer than 31 characters is read in two parts: the fields no longer line up.
    EXPECT_FALSE(parseRunnerLine(std::string(40, 'n') + " 1 1 1 1 1 1 1", line));
}

struct KitCase : ::testing::Test {
    test::TempDir assets;
    test::HeadlessSdl sdl{320, 200};
    void SetUp() override {
        std::string folder = assets.file("loading");
        // fopen makes no folders, so runners.txt could not be written without this step.
        std::filesystem::create_directories(folder);
        setLoadingBackground(folder + "/loading_bg.jpg");
    }
    // The path outlives the fixture; left alone, it would point a later test at this test's
    // folder.
    void TearDown() override { setLoadingBackground(""); }
    std::string file(const std::string& name) { return assets.file("loading/" + name); }
};

TEST_F(KitCase, RunnersFileIsReadForItsFirst511Bytes) {
    ASSERT_NO_FATAL_FAILURE(solidPng(file("runner_me.png"), 64, 16, argb(255, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(solidPng(file("runner_mob.png"), 64, 16, argb(0, 255, 0)));
    // The mob line starts at byte 505: cut at 511 it lacks fields and does not count.
    std::string text = "runner_me 4 10 16 16 8 8 2\n";
    // The first line is 27 bytes, so 477 filler signs and a newline bring the text to exactly 505.
    // Of the mob line, bytes 505 to 510 are then within the limit: just "runner".
    text += std::string(505 - text.size() - 1, '#') + "\n";
    text += "runner_mob 4 10 16 16 8 8 2\n";
    ASSERT_EQ(text.find("runner_mob"), 505u);
    FILE* f = std::fopen(file("runners.txt").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    LoadingKit& kit = loadLoadingKit(sdl.renderer);
    EXPECT_EQ(kit.runnerMe.frames, 4);
    EXPECT_NE(kit.runnerMe.picture.texture, nullptr);
    // Zero frames marks a runner without an accepted line, even though its picture is in the
    // folder.
    EXPECT_EQ(kit.runnerMob.frames, 0);
    EXPECT_EQ(kit.barTrack.texture, nullptr);  // missing pictures stay none
}

TEST_F(KitCase, BackgroundCoversAndShadesTheBottom) {
    // 1 pixel: scaled, no division by zero.
    ASSERT_NO_FATAL_FAILURE(solidPng(file("loading_bg.jpg"), 1, 1, argb(200, 100, 50)));
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    drawLoadingBackground(sdl.renderer, 320, 200, 1.0f);
    EXPECT_EQ(sdl.pixel(0, 0), argb(200, 100, 50));
    // 70 % of 200 rows is 140, so row 139 is the last one without shade.
    EXPECT_EQ(sdl.pixel(319, 139), argb(200, 100, 50));  // above 70 %
    // The first strip has alpha 30 and the last 200, over the picture's colour.
    auto over = [](int a) {
        // Plain alpha blending of the shade (4, 6, 10) over the picture. For red, alpha 30 gives
        // (120 + 45000) / 255 = 176 and alpha 200 gives (800 + 11000) / 255 = 46.
        return argb(static_cast<uint8_t>((4 * a + 200 * (255 - a)) / 255), static_cast<uint8_t>((6 * a + 100 * (255 - a)) / 255),
                    static_cast<uint8_t>((10 * a + 50 * (255 - a)) / 255));
    };
    // The renderer may round its blend differently from the integer division above, hence near
    // instead of an exact match.
    EXPECT_TRUE(near(sdl.pixel(10, 140), over(30))) << std::hex << sdl.pixel(10, 140);
    EXPECT_TRUE(near(sdl.pixel(10, 199), over(200))) << std::hex << sdl.pixel(10, 199);
}

TEST_F(KitCase, WithoutABackgroundTheBaseColour) {
    // White is far from the base colour, so the dark pixel below can only come from the draw call.
    SDL_SetRenderDrawColor(sdl.renderer, 255, 255, 255, 255);
    SDL_RenderClear(sdl.renderer);
    EXPECT_EQ(loadingPicture(sdl.renderer), nullptr);
    drawLoadingBackground(sdl.renderer, 320, 200, 1.0f);
    EXPECT_EQ(sdl.pixel(160, 190), argb(6, 8, 14));
}

TEST_F(KitCase, NineSliceCornersShrinkToHalfTheBox) {
    // A 30x30 picture: a red 10-pixel border around a blue middle.
    ASSERT_NO_FATAL_FAILURE(test::writePicture(file("kit_panel.png"), 30, 30, [](int x, int y) {
        const bool middle = x >= 10 && x < 20 && y >= 10 && y < 20;
        return middle ? argb(0, 0, 255) : argb(255, 0, 0);
    }));
    LoadingKit& kit = loadLoadingKit(sdl.renderer);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // The 10-pixel source corner is drawn 20 wide: it covers x 10 to 29 and the middle starts at
    // 30. Row 40 lies below the top corners, so it crosses left edge, middle and right edge.
    drawNineSlice(sdl.renderer, kit.panel, 10, 20, Box{10, 10, 100, 60}, 1.0f, 1.0f);
    EXPECT_EQ(sdl.pixel(29, 40), argb(255, 0, 0));  // corner of 20 pixels
    EXPECT_EQ(sdl.pixel(30, 40), argb(0, 0, 255));
    EXPECT_EQ(sdl.pixel(9, 40), argb(0, 0, 0));
    // 16 pixels wide: the corner is 8, so no middle column.
    drawNineSlice(sdl.renderer, kit.panel, 10, 20, Box{200, 10, 16, 60}, 1.0f, 0.8f);
    // Red 255 x 0.8 = 204. Columns 200 to 207 are the left edge and 208 to 215 the right one, so
    // both sides of the seam are red and no blue shows.
    EXPECT_EQ(sdl.pixel(207, 40), argb(204, 0, 0));  // shaded by 0.8
    EXPECT_EQ(sdl.pixel(208, 40), argb(204, 0, 0));
    EXPECT_EQ(sdl.pixel(216, 40), argb(0, 0, 0));
}

TEST_F(KitCase, ThreeSliceClipsAndANarrowSpanDrawsNothing) {
    ASSERT_NO_FATAL_FAILURE(solidPng(file("bar_fill.png"), 60, 20, argb(0, 200, 0)));
    LoadingKit& kit = loadLoadingKit(sdl.renderer);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // Start and end are equal, so the span is empty and not even the end caps may appear.
    drawThreeSlice(sdl.renderer, kit.barFill, 10, Box{10, 10, 200, 20}, 50, 50, 1.0f);
    EXPECT_EQ(sdl.pixel(50, 20), argb(0, 0, 0));
    // The span is given in window coordinates, not as an offset into the box, and its end is
    // exclusive: columns 40 to 99 are painted.
    drawThreeSlice(sdl.renderer, kit.barFill, 10, Box{10, 10, 200, 20}, 40, 100, 1.0f);
    EXPECT_EQ(sdl.pixel(39, 20), argb(0, 0, 0));
    EXPECT_EQ(sdl.pixel(40, 20), argb(0, 200, 0));
    EXPECT_EQ(sdl.pixel(99, 20), argb(0, 200, 0));
    EXPECT_EQ(sdl.pixel(100, 20), argb(0, 0, 0));
    EXPECT_FALSE(SDL_RenderIsClipEnabled(sdl.renderer));  // clipping as it was
}

TEST(LoadingBar, EasingAndSizes) {
    EXPECT_FLOAT_EQ(easeShown(0.2f, 1.0f, 0.0f, false), 0.2f);   // no last time: no move
    EXPECT_FLOAT_EQ(easeShown(0.0f, 1.0f, 5.0f, false), 0.5f);   // a long pause moves half the way
    EXPECT_FLOAT_EQ(easeShown(0.0f, 1.0f, 5.0f, true), 1.0f);    // done: all of it
    // 0.02 s closes a tenth of the remaining 0.5, which gives 0.55.
    EXPECT_FLOAT_EQ(easeShown(0.5f, 1.0f, 0.02f, false), 0.55f);
    EXPECT_EQ(largeFontSize(540), 20);
    // In proportion to 20 at 540, a height of 100 would give less than 4 and 4000 about 148; the
    // results show the size held within bounds.
    EXPECT_EQ(largeFontSize(100), 13);
    EXPECT_EQ(largeFontSize(4000), 60);
    EXPECT_EQ(smallFontSize(540), 18);
    EXPECT_EQ(smallFontSize(100), 12);
    BarLayout l = barLayout(1140, 540, 0, 0, 64);
    EXPECT_EQ(l.left, 68);
    EXPECT_EQ(l.width, 1140 - 68 - 68);
    EXPECT_EQ(l.trackH, 22);
    EXPECT_EQ(l.labelY, 540 - 18 - 9);
    // Stacked upwards from the label at 513: 513 - 7 - 22 - 9 puts the track's top at 475.
    EXPECT_EQ(l.trackTop, 513 - 7 - 22 - 9);
    EXPECT_EQ(l.inset, 3);
    EXPECT_EQ(l.fillH, 13);
    // A left margin of 200 is larger than the 68 the layout takes by itself, so the bar starts at
    // 200.
    EXPECT_EQ(barLayout(1140, 540, 200, 10, 64).left, 200);
}

TEST_F(KitCase, BarFillShowsItsTrueLengthAndTheOverlayClamps) {
    ASSERT_NO_FATAL_FAILURE(solidPng(file("bar_track.png"), 100, 64, argb(20, 30, 40)));
    ASSERT_NO_FATAL_FAILURE(solidPng(file("bar_fill.png"), 80, 48, argb(250, 200, 50)));
    test::DrivenClock clock;
    clock.advanceMs(5000);
    // These two values carry over from frame to frame. With the shown fraction already at its
    // target, easing has nothing to move and the fill's length can be worked out exactly.
    shownFraction() = 0.25f;
    lastBarTicks() = 0;
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    LoadingBar bar;
    bar.fraction = 0.25f;
    ASSERT_TRUE(drawProgressBar(sdl.renderer, 320, 200, bar, nullptr, nullptr, nullptr));
    BarLayout l = barLayout(320, 200, 0, 0, 64);
    // The fill covers columns x0 to x0 + fill - 1, so the column at x0 + fill must still show the
    // track.
    int fill = static_cast<int>(std::lround(l.fw * 0.25));
    int y = l.y0 + l.fillH / 2;
    EXPECT_EQ(sdl.pixel(l.x0 + fill - 1, y), argb(250, 200, 50));
    EXPECT_EQ(sdl.pixel(l.x0 + fill, y), argb(20, 30, 40));
    EXPECT_EQ(sdl.pixel(l.left, l.trackTop), argb(20, 30, 40));

    // The overlay's fraction above 1 is drawn as 1 and counts as done.
    bar.fraction = 1.2f;
    bar.restart = true;
    // At the done rate of 14 a second, 16 ms would already move the bar to about 0.22, so the 0
    // below proves that the restart also drops the last time.
    clock.advanceMs(16);
    drawDownloadOverlay(sdl.renderer, 320, 200, bar, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(shownFraction(), 0.0f);  // the first frame after a restart does not move
    // Left set, it would send the bar back to 0 on the next frame as well.
    bar.restart = false;
    clock.advanceMs(100);
    drawDownloadOverlay(sdl.renderer, 320, 200, bar, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(shownFraction(), 1.0f);  // done: 14 x 0.1 s covers all of it
    EXPECT_EQ(sdl.pixel(l.x0 + l.fw - 1, y), argb(250, 200, 50));
    // The front runner callback takes the front runner's place.
    int calledX = -1;
    drawProgressBar(sdl.renderer, 320, 200, bar, nullptr, nullptr, [&](int x, int, float, float) {
        calledX = x;
        return true;
    });
    // The shown fraction has reached 1, so the callback gets the far end of the fill; -1 would
    // mean that it was not called.
    EXPECT_EQ(calledX, l.x0 + l.fw);
}

// The folder stays empty here, so there is neither a track nor a fill to draw.
TEST_F(KitCase, WithoutBarPicturesNoBar) {
    LoadingBar bar;
    EXPECT_FALSE(drawProgressBar(sdl.renderer, 320, 200, bar, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace kovrane::phone
