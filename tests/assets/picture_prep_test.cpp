// Preparation of decoded pictures: format, halving of the HD ground, measuring
// and trimming of character pictures.

#include "assets/Assets.h"
#include "core/Entry.h"
#include "tests/assets/picture_fixture.h"

#include <gtest/gtest.h>

namespace kovrane {
namespace {

using test::makeSurface;
using test::surfacePixel;

// Visible (opaque white) pixels in the rectangle, transparent elsewhere.
test::PixelFn visibleIn(int x0, int y0, int w, int h) {
    // Captures by value, as the function outlives this call. Red is 2x and green is 2y, so a
    // picture shifted by one pixel shows: (30, 50) gives 0xFF3C6400. Each colour stays within its
    // own byte for coordinates up to 127.
    return [=](int x, int y) {
        bool in = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
        return in ? 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 : 0u;
    };
}

// Remembers both global switches when made and puts them back when destroyed, also when an ASSERT
// leaves the test early. It has to be created before the test changes either of them.
struct Flags {
    bool trim = trimPictures.load();
    bool half = worldHdHalf.load();
    ~Flags() {
        trimPictures = trim;
        worldHdHalf = half;
    }
};

TEST(PicturePrep, CharacterPicturesAreMeasuredAndTrimmed) {
    Assets assets;
    Flags keep;
    trimPictures = true;
    struct Case {
        const char* what;
        int w, h;
        test::PixelFn fill;
        SurfaceInfo want;
        int surfaceW, surfaceH;
    };
    // The kept rectangle is the visible one with a margin of one pixel, clipped to the picture: 40
    // x 40 at (30, 50) becomes 42 x 42 at (29, 49), while 20 x 10 in the corner grows only right
    // and down, to 21 x 11. For 90 x 90 it would be 92 x 92, still 85% of the area, so the picture
    // stays whole. With nothing visible 2 x 2 pixels remain and top equals the height. The last
    // two numbers of each expectation are top and trimmed.
    const Case cases[] = {
        {"nothing visible", 10, 8, visibleIn(0, 0, 0, 0), {0, 0, 2, 2, 10, 8, 1, 8, 1}, 2, 2},
        {"90 x 90 of 100: saving too small", 100, 100, visibleIn(5, 5, 90, 90), {0, 0, 100, 100, 100, 100, 1, 5, 0},
         100, 100},
        {"40 x 40 at (30, 50)", 100, 100, visibleIn(30, 50, 40, 40), {29, 49, 42, 42, 100, 100, 1, 50, 1}, 42, 42},
        {"touching the edges", 100, 100, visibleIn(0, 0, 20, 10), {0, 0, 21, 11, 100, 100, 1, 0, 1}, 21, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The surface is handed over: only the one that comes back is freed below.
        SDL_Surface* s = assets.preparePicture(makeSurface(c.w, c.h, c.fill), "looks/hero/a.png");
        ASSERT_NE(s, nullptr);
        SurfaceInfo* info = surfaceInfo(s);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->keptX, c.want.keptX);
        EXPECT_EQ(info->keptY, c.want.keptY);
        EXPECT_EQ(info->keptW, c.want.keptW);
        EXPECT_EQ(info->keptH, c.want.keptH);
        EXPECT_EQ(info->fullWidth, c.want.fullWidth);
        EXPECT_EQ(info->fullHeight, c.want.fullHeight);
        EXPECT_EQ(info->top, c.want.top);
        EXPECT_EQ(info->trimmed, c.want.trimmed);
        EXPECT_EQ(info->downscale, 1);
        EXPECT_EQ(s->w, c.surfaceW);
        EXPECT_EQ(s->h, c.surfaceH);
        // The kept pixels are the picture's own.
        if (info->trimmed && c.want.keptW > 2) {
            // One pixel in from the kept corner is the first visible pixel when there is a margin:
            // (29 + 1, 49 + 1) is (30, 50). At the picture's edge it is simply (1, 1).
            EXPECT_EQ(surfacePixel(s, 1, 1), c.fill(info->keptX + 1, info->keptY + 1));
            // A picture kept from column or row 0 has no margin on that side, and its corner pixel
            // may be visible.
            if (info->keptX > 0 && info->keptY > 0) {
                EXPECT_EQ(surfacePixel(s, 0, 0) >> 24, 0u);  // the margin stays transparent
            }
        }
        freePictureSurface(s);
    }
}

TEST(PicturePrep, WithoutTrimmingCharacterPicturesStillCarryTop) {
    Assets assets;
    Flags keep;
    // Switching trimming off stops the cutting but not the measuring: the surface stays 100 wide
    // and top is still the first visible row, 50.
    trimPictures = false;
    SDL_Surface* s = assets.preparePicture(makeSurface(100, 100, visibleIn(30, 50, 40, 40)), "looks_hd/b.png");
    ASSERT_NE(surfaceInfo(s), nullptr);
    EXPECT_EQ(surfaceInfo(s)->trimmed, 0);
    EXPECT_EQ(surfaceInfo(s)->top, 50);
    EXPECT_EQ(s->w, 100);
    freePictureSurface(s);
}

TEST(PicturePrep, OtherPicturesAreLeftAlone) {
    Assets assets;
    Flags keep;
    worldHdHalf = true;
    // The 4 x 4 visible spot would leave plenty to trim, and the even sides would allow halving,
    // so only the directory keeps these pictures as they are. The names world/ and look/ are near
    // misses of world_hd/ and looks/.
    for (const char* name : {"items/a.png", "ui_new/b.png", "world/c.png", "look/d.png"}) {
        SDL_Surface* s = assets.preparePicture(makeSurface(64, 64, visibleIn(10, 10, 4, 4)), name);
        EXPECT_EQ(surfaceInfo(s), nullptr) << name;
        EXPECT_EQ(s->w, 64) << name;
        freePictureSurface(s);
    }
    // Null comes back as null even under a directory whose pictures are measured.
    EXPECT_EQ(assets.preparePicture(nullptr, "looks/x.png"), nullptr);
}

TEST(PicturePrep, HdGroundIsHalvedOnlyWhileTheWorldIsDrawnSmall) {
    Assets assets;
    Flags keep;
    worldHdHalf = false;
    SDL_Surface* whole = assets.preparePicture(makeSurface(512, 512, {}), "world_hd/g.png");
    EXPECT_EQ(whole->w, 512);
    freePictureSurface(whole);

    worldHdHalf = true;
    // One odd side is enough to keep the picture whole, and it then carries no info at all.
    SDL_Surface* odd = assets.preparePicture(makeSurface(512, 511, {}), "world_hd/g.png");
    EXPECT_EQ(odd->w, 512);
    EXPECT_EQ(surfaceInfo(odd), nullptr);
    freePictureSurface(odd);

    SDL_Surface* half = assets.preparePicture(makeSurface(512, 512, {}), "world_hd/g.png");
    ASSERT_NE(surfaceInfo(half), nullptr);
    EXPECT_EQ(half->w, 256);
    EXPECT_EQ(half->h, 256);
    EXPECT_EQ(surfaceInfo(half)->downscale, 2);
    EXPECT_EQ(surfaceInfo(half)->fullWidth, 512);
    // The ground is halved without being measured, and -1 stands for no top; 0 would mean that the
    // first row is visible.
    EXPECT_EQ(surfaceInfo(half)->top, -1);
    freePictureSurface(half);
}

TEST(PicturePrep, HalvingWeightsColoursByAlpha) {
    struct Case {
        const char* what;
        uint32_t px[4];  // ARGB of the 2 x 2 block
        uint32_t want;
    };
    // Alpha is the rounded mean of the four, and each colour is the mean weighted by alpha. One
    // opaque red pixel gives 255 / 4, rounded to 64 (0x40), and keeps red at 255 instead of
    // darkening it. Two opaque blues of 100 and 200 give 150 (0x96) at alpha 128, the invisible
    // 0xFF blues counting for nothing. With no alpha at all there is no weight to divide by, and
    // the result is zero.
    const Case cases[] = {
        {"one red pixel", {0xFFFF0000u, 0x00000000u, 0x00000000u, 0x00000000u}, 0x40FF0000u},
        {"two halves", {0xFF000064u, 0xFF0000C8u, 0x000000FFu, 0x000000FFu}, 0x80000096u},
        {"nothing visible", {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}, 0x00000000u},
        {"opaque average", {0xFF0A1428u, 0xFF0A1428u, 0xFF141E32u, 0xFF141E32u}, 0xFF0F192Du},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = makeSurface(2, 2, [&](int x, int y) { return c.px[y * 2 + x]; });
        SDL_Surface* half = halvePicture(s);
        ASSERT_EQ(half->w, 1);
        EXPECT_EQ(surfacePixel(half, 0, 0), c.want);
        freePictureSurface(half);
    }
    // Without an alpha channel every pixel counts alike, rounded: (0 + 1 + 2 + 3) x 255 + 510 over 1020.
    SDL_Surface* opaque = makeSurface(2, 2, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y * 2 + x); },
                                      SDL_PIXELFORMAT_RGB888);
    SDL_Surface* half = halvePicture(opaque);
    ASSERT_EQ(half->w, 1);
    // The mean of 1.5 rounds up to 2. Only the blue byte is compared, as the top byte of this
    // format is unused.
    EXPECT_EQ(surfacePixel(half, 0, 0) & 0xFFu, 2u);
    freePictureSurface(half);
}

// Each surface has one reason not to be halved: an odd width, a height of 1, or 3 bytes per pixel.
// The same pointer comes back, so it is freed just once, as the caller's own.
TEST(PicturePrep, HalvingLeavesOtherSurfacesUnchanged) {
    SDL_Surface* odd = makeSurface(3, 2, {});
    EXPECT_EQ(halvePicture(odd), odd);
    SDL_FreeSurface(odd);
    SDL_Surface* tiny = makeSurface(2, 1, {});
    EXPECT_EQ(halvePicture(tiny), tiny);
    SDL_FreeSurface(tiny);
    SDL_Surface* rgb = makeSurface(4, 4, {}, SDL_PIXELFORMAT_RGB24);
    EXPECT_EQ(halvePicture(rgb), rgb);
    SDL_FreeSurface(rgb);
    EXPECT_EQ(halvePicture(nullptr), nullptr);
}

TEST(PicturePrep, TrimmedAndHalvedPicturesMapTheirTextures) {
    test::HeadlessSdl sdl{32, 32};
    test::PictureContent content;
    Assets assets;
    assets.start(sdl.renderer, content.dir.path);
    Flags keep;
    trimPictures = true;
    worldHdHalf = true;
    ASSERT_NO_FATAL_FAILURE(content.png("looks/c.png", 100, 100, visibleIn(30, 50, 40, 40)));
    ASSERT_NO_FATAL_FAILURE(content.png("world_hd/d.png", 64, 32));
    Picture* c = test::madePicture(assets, "looks/c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->trimmed, 1);
    // The width stays that of the whole picture although the texture holds only 42 columns; keptX
    // and keptW say where these belong.
    EXPECT_EQ(c->width, 100);
    EXPECT_EQ(c->keptX, 29);
    EXPECT_EQ(c->keptW, 42);
    EXPECT_EQ(c->top, 50);
    EXPECT_EQ(c->name, nullptr);
    // The texture leads back to its Picture, which is how code holding only the texture can find
    // the kept part and the scale.
    EXPECT_EQ(SDL_GetTextureUserData(c->texture), c);
    Picture* d = test::madePicture(assets, "world_hd/d.png");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->downscale, 2);
    EXPECT_EQ(d->trimmed, 0);
    EXPECT_EQ(d->width, 64);
    EXPECT_EQ(SDL_GetTextureUserData(d->texture), d);
    // Counts what the textures really hold: 7056 bytes for the trimmed picture and 2048 for the
    // halved one, not the 40000 and 8192 of the files' full sizes.
    EXPECT_EQ(assets.bytesInUse, 4 * 42 * 42 + 4 * 32 * 16);
}

TEST(PicturePrep, TintedLoadFailsCleanly) {
    test::PictureContent content;
    Assets assets;
    content.prepare("items/bad.png");
    content.dir.write("items/bad.png", "nope");
    int calls = 0;
    // Counts its calls, to show that neither a missing file nor one that is no picture gets as far
    // as recolouring.
    Recolour count = [&](uint8_t*, int, int, int, int) { ++calls; };
    EXPECT_EQ(assets.loadTinted("items/none.png", count, 0), nullptr);
    EXPECT_EQ(assets.loadTinted("items/bad.png", count, 0), nullptr);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kovrane
